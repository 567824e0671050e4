#pragma once
// Failures of one conformance data file, each naming its case, reported together at the
// end so that one run shows every case that fails, not only the first.

#include <string>
#include <vector>

namespace testsupport {

class CaseLog {
 public:
  void start(std::string label) {
    label_ = std::move(label);
    ++cases_;
    failed_before_ = failures_.size();
  }
  void check(const std::string& field, const std::string& expected, const std::string& actual) {
    if (expected != actual) {
      fail(field + " is \"" + actual + "\", expected \"" + expected + "\"");
    }
  }
  void fail(const std::string& what) { failures_.push_back(label_ + ": " + what); }
  void finish_case() {
    if (failures_.size() == failed_before_) ++passed_;
  }
  // "N of M cases pass" and the failures, one a line, after the file's name if given.
  std::string report(const std::string& file = "") const {
    std::string out = file.empty() ? "" : file + ": ";
    out += std::to_string(passed_) + " of " + std::to_string(cases_) + " cases pass\n";
    for (const std::string& failure : failures_) out += "  " + failure + "\n";
    return out;
  }
  bool clean() const { return failures_.empty(); }

 private:
  std::string label_;
  std::vector<std::string> failures_;
  size_t failed_before_ = 0;
  size_t cases_ = 0;
  size_t passed_ = 0;
};

}  // namespace testsupport
