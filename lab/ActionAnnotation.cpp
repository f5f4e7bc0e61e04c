/*
 * Builds the annotation of one logged step, then derives its JSON body and its file name from the
 * same stored fields.
 */
#include "lab/ActionAnnotation.h"

namespace tlw {

ActionAnnotation ActionAnnotation::of(const CollectionSession& session, const ActionRecord& action, std::string ts)
{
    // The session facts are copied, so later changes to the session leave an annotation untouched.
    return ActionAnnotation { session.collector, session.device, session.model, session.rep_target, std::move(ts),
        action };
}

nlohmann::json ActionAnnotation::to_json() const
{
    return nlohmann::json {
        { "collector", collector },
        { "device", device },
        { "model", model },
        { "rep_target", rep_target },
        { "ts", ts },
        { "action", action.to_json() },
    };
}

std::string ActionAnnotation::file_name() const
{
    return "act_" + collector + "_" + CollectionSession::stamp_of(ts) + "_" + action.action + ".json";
}

} // namespace tlw
