// Adding the tag's place to a failure.
#include "report/error_place.h"

#include "report/picture/picture_image.h"
#include "report/report_errors.h"

namespace quarnel {

namespace {

// Throws a new E carrying the given message when e is an E or derives from it; otherwise it
// returns, so the caller can try the next class.
template <class E>
void rethrowAs(const std::exception& e, const std::string& message) {
    if (dynamic_cast<const E*>(&e)) throw E(message);
}

}  // namespace

void rethrowWithPlace(const std::exception& e, const std::string& tagText,
                      const std::string& place) {
    // Must be called from inside a catch handler, because the bare throw rethrows the exception
    // being handled, unchanged.
    if (place.empty() || !dynamic_cast<const Error*>(&e) || dynamic_cast<const EReportStopped*>(&e))
        throw;
    std::string message = e.what();
    bool conversion = dynamic_cast<const ConvertError*>(&e) != nullptr;
    // The place is appended with no separator. For example, a conversion error "x" in tag "[A]"
    // with place " riga 3" becomes "x nel tag [A] riga 3".
    if (conversion && !tagText.empty()) message += " nel tag " + tagText;
    message += place;
    // The first listed class that e belongs to is the one rethrown, so a derived class must come
    // before its base; any other Error becomes a plain Error.
    rethrowAs<ConvertError>(e, message);
    rethrowAs<EBadRtfFormat>(e, message);
    rethrowAs<EIOError>(e, message);
    rethrowAs<EIllegalScanUse>(e, message);
    rethrowAs<EIllegalFunctionUse>(e, message);
    rethrowAs<EIllegalIFUse>(e, message);
    rethrowAs<EInvalidGraphic>(e, message);
    throw Error(message);
}

}  // namespace quarnel
