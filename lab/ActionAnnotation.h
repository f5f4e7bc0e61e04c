#pragma once
// ActionAnnotation: the file the data-collection wizard writes into the
// outbox for every logged step, act_<collector>_<stamp>_<key>.json: the
// session's collector and device facts, the time of the logging and the
// step's action record.

#include "lab/CollectionSession.h"

#include <nlohmann/json.hpp>

#include <string>

namespace tlw {

struct ActionAnnotation {
    std::string collector;
    std::string device;
    std::string model;
    int rep_target = CollectionSession::REP_TARGET;
    std::string ts; // when the step was logged
    ActionRecord action;

    // The annotation of `action` logged at `ts` in `session`.
    static ActionAnnotation of(const CollectionSession& session, const ActionRecord& action, std::string ts);

    nlohmann::json to_json() const;
    std::string file_name() const;
};

} // namespace tlw
