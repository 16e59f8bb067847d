// A made book onto the reading device: a text book gets the device's page index first.
#pragma once

#include <functional>
#include <string>

#include "container_api.h"

namespace qbkexport {

enum class DeliveryOutcome { Sent, NoDevice, Failed };

// Copies the book into "book/" on the device's main storage under its own file name (through
// CopyQBKFile into a scratch copy for a text book, then DownQBKFile). progress is told each of
// the steps (done, total). Failed sets error.
DeliveryOutcome SendToDevice(const ContainerApi& api, const std::string& book,
                             const std::function<void(int done, int total)>& progress, std::string& error);

}  // namespace qbkexport
