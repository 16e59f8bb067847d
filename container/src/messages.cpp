// messages.cpp -- the export that lets a host show the library's message boxes.
#include <string>

#include "ombrevix.h"
#include "platform/message_sink.h"

// Presenter and context are captured by value, so whatever context points to must stay valid while
// this presenter is set.
extern "C" OMBREVIX_API void OmbrevixSetMessagePresenter(OmbrevixMessagePresenter presenter,
                                                         void* context) {
    try {
        if (presenter == nullptr) {
            platform::SetMessagePresenter({});
            return;
        }
        platform::SetMessagePresenter(
            [presenter, context](std::u16string_view caption, std::u16string_view text,
                                 std::uint32_t type) {
                // A view need not end in a NUL, so each is copied for c_str(); both pointers are
                // valid only until the presenter returns.
                const std::u16string captionZ(caption);
                const std::u16string textZ(text);
                return presenter(context, captionZ.c_str(), textZ.c_str(), type);
            });
    } catch (...) {
    }
}
