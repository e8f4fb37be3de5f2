#include "directory_listing.h"

namespace tool {

void listDirectory() {}

}  // namespace tool
