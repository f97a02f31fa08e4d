#include "file/file.h"

#include "text/line.h"

std::string makename(std::string_view fname) {
    size_t slash = fname.rfind('/');
    std::string_view last = slash == std::string_view::npos ? fname : fname.substr(slash + 1);
    std::string bname;
    for (char c : last) {
        if (c == ';' || bname.size() == BUFFER_NAME_MAX)
            break;
        bname += c;
    }
    return bname;
}
