// A PDF of pictures, one page each at the picture's aspect (QPdfWriter).
#pragma once

#include <string>
#include <vector>

namespace qbkexport {

// Writes path (created or replaced) with one page per picture, in order; title and author go
// into the document's information. False with error naming the picture that does not decode or
// the file that cannot be written.
bool WritePicturePdf(const std::vector<std::string>& pictures, const std::string& path,
                     const std::string& title, const std::string& author, std::string& error);

}  // namespace qbkexport
