/*
 * Copies one book onto a connected reading device through the container library. SendToDevice
 * looks for the device before it reads the book's type, so a missing device is reported ahead of a
 * bad book. A book of type 3 goes by way of an indexed copy in a scratch folder, others straight
 * from their own path; a failed copy leads to a second look for the device.
 */
#include "book_delivery.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/text.h"

namespace qbkexport {
namespace fs = std::filesystem;

DeliveryOutcome SendToDevice(const ContainerApi& api, const std::string& book,
                             const std::function<void(int, int)>& progress, std::string& error) {
    // Calling an empty std::function would throw, so this check is what makes progress optional.
    const auto step = [&](int done, int total) {
        if (progress) progress(done, total);
    };
    if (!api.Complete()) {
        error = "the container library's exports are not all there";
        return DeliveryOutcome::Failed;
    }
    char firstRoot[260] = {}, firstId[1024] = {}, secondRoot[260] = {}, secondId[1024] = {};
    // The device shows itself as two disks, main storage and storage card.
    if (api.GeteBookDriver(firstRoot, firstId, secondRoot, secondId) != 2) return DeliveryOutcome::NoDevice;
    const std::u16string path = platform::Utf8ToUtf16(book);
    int material = 0;
    if (api.GetMatType(path.c_str(), &material) != 1) {
        error = book + " cannot be read as a book";
        return DeliveryOutcome::Failed;
    }
    const std::u16string name = platform::Utf8ToUtf16(fs::path(book).filename().string());
    // Type 3 reports 0/2, 1/2 and 2/2, the others 0/1 and 1/1.
    const int total = material == 3 ? 2 : 1;
    step(0, total);
    std::u16string sent = path;
    std::string scratch;
    if (material == 3) {
        // The device turns pages by the index made for its three font sizes.
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qbk-send-XXXXXX";
        // mkdtemp writes the real name over the X's in place, so folder is the path only after
        // this call.
        if (::mkdtemp(folder.data()) == nullptr) {
            error = "cannot create a temporary folder";
            return DeliveryOutcome::Failed;
        }
        scratch = folder;
        sent = platform::Utf8ToUtf16(folder + "/" + fs::path(book).filename().string());
        if (api.CopyQBKFile(path.c_str(), sent.c_str()) != 1) {
            std::error_code code;
            fs::remove_all(scratch, code);
            error = book + ": the page index for the device could not be made";
            return DeliveryOutcome::Failed;
        }
        step(1, total);
    }
    const int delivered = api.DownQBKFile(sent.c_str(), name.c_str(), nullptr, 1);
    // The removal comes before delivered is judged, so success and failure both pass through it;
    // the error code form keeps a failed removal from throwing.
    if (!scratch.empty()) {
        std::error_code code;
        fs::remove_all(scratch, code);
    }
    if (delivered != 1) {
        // The device may have gone between the look and the copy.
        char root[260] = {}, id[1024] = {}, root2[260] = {}, id2[1024] = {};
        if (api.GeteBookDriver(root, id, root2, id2) != 2) return DeliveryOutcome::NoDevice;
        error = book + " could not be copied onto the reading device";
        return DeliveryOutcome::Failed;
    }
    step(total, total);
    return DeliveryOutcome::Sent;
}

}  // namespace qbkexport
