/*
 * Gives each outcome a short fixed phrase. The phrases are string literals, so the pointer stays
 * valid and is not to be freed; a value outside the enumeration gives "?".
 */
#include "platform/HttpResult.h"

namespace tlw {

const char* http_outcome_name(HttpOutcome outcome)
{
    switch (outcome) {
    case HttpOutcome::OK:
        return "ok";
    case HttpOutcome::HTTP_ERROR:
        return "error reply";
    case HttpOutcome::TIMED_OUT:
        return "timed out";
    case HttpOutcome::CANNOT_CONNECT:
        return "cannot connect";
    case HttpOutcome::TLS_FAILED:
        return "TLS failed";
    case HttpOutcome::BROKEN:
        return "broken";
    case HttpOutcome::FILE_FAILED:
        return "file failed";
    case HttpOutcome::CANCELLED:
        return "cancelled";
    case HttpOutcome::BAD_REQUEST:
        return "bad request";
    }
    return "?";
}

} // namespace tlw
