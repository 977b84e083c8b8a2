// Short random texts over a chosen alphabet, the same on every run, for comparing two
// implementations of one rule.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

inline std::vector<std::string> RandomTexts(std::string_view alphabet, size_t maxLength, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> texts(static_cast<size_t>(count));
  for (std::string& text : texts) {
    const size_t length = random() % (maxLength + 1);
    for (size_t i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
  }
  return texts;
}

}  // namespace testing_support
