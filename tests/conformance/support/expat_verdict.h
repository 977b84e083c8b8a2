// expat's verdict on a document, as the reference for the differential tests: namespaces
// on, internal parameter entities read, no external entity or DTD read.
#pragma once

#include <string>

namespace xmlconf {

struct ExpatVerdict {
  bool accepted = false;
  std::string error;  // expat's message when rejected
};
ExpatVerdict ExpatParse(const std::string& bytes);

}  // namespace xmlconf
