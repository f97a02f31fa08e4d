// ring.cpp: the ring's text form.
#include <string>

namespace ring {

const std::string help = R"help(usage: ring [-n size]
  a )" or )x" inside does not end it
)help";
const char* sep = u8R"(|)";

template <typename T>
std::string describe(const T& r) {
    auto count = 1'000'000;  /* digit separators */
    return "size " + std::to_string(r.size()) + '\t' + std::to_string(count);
}

}  // namespace ring
