/*
 * Turns an error number into text: below 600 the texts are fixed here, so 599 gives "Unexpected
 * Error", while 600 and up ask rasErrorText.
 */
#include "legacy/ras/RASError.h"

#include "platform/ras/RasTypes.h"

namespace zelvori {

std::string RASError::textFor(int e) {
    if (e < 600) {
        if (e == 120) return "Function Is Not Supported On This Version of Windows.";
        if (e == 6) return "Megszakadt a telefonvonal!";
        return "Unexpected Error";
    }
    std::string text;
    if (ras::rasErrorText(e, text)) return text;
    return "Call To RasGetErrorString Failed. Error Retrieving The Error String!!!";
}

}  // namespace zelvori
