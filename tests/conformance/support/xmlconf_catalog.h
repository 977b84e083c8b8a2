// The cases of the W3C XML Conformance Test Suite, read from its flattened catalog, and the
// rule that picks the cases for a non-validating, namespace-aware processor that reads no
// external entity.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace xmlconf {

struct TestCase {
  std::string id;
  std::string type;          // valid, invalid, not-wf, error
  std::string entities;      // none, general, parameter, both
  std::string version;       // empty, 1.0 or 1.1
  std::string edition;       // empty or the editions it applies to, e.g. "1 2 3 4"
  std::string recommendation;
  std::string ns;            // NAMESPACE: empty, yes or no
  std::string collection;    // the folder of its collection, e.g. "ibm/"
  std::filesystem::path file;
};

// The suite's folder from QUENLITH_XMLCONF, for a test that reads the suite. When the suite is
// not at hand the running test fails with a note on how to get it, or is skipped when
// QUENLITH_SKIP_CONFORMANCE=1 asks for that; the result is then nullopt and the test returns.
std::optional<std::filesystem::path> SuiteFolderForTest();
std::vector<TestCase> ReadCatalog(const std::filesystem::path& suite);

// Why a case does not apply to this processor, or empty when it applies.
std::string NotApplicable(const TestCase& test);

std::string ReadBytes(const std::filesystem::path& file);

}  // namespace xmlconf
