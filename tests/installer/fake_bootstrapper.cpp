// Stands in for the web view runtime's bootstrapper in the installer tests: writes its
// arguments, one a line, to the file VELMORA_BOOTSTRAPPER_RECORD names, and ends with the
// status VELMORA_BOOTSTRAPPER_STATUS gives (0 when unset), so a test can make it fail.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
  const char* record = std::getenv("VELMORA_BOOTSTRAPPER_RECORD");
  if (record == nullptr) return 3;
  std::ofstream out(record, std::ios::trunc);
  for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  if (!out.flush()) return 4;
  const char* status = std::getenv("VELMORA_BOOTSTRAPPER_STATUS");
  return status == nullptr ? 0 : std::atoi(status);
}
