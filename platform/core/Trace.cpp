#include "Trace.h"

#include <cerrno>
#include <cstring>

namespace sp {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, std::string* error) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_ && error) *error = "cannot write trace file " + path + ": " + std::strerror(errno);
    return file_ != nullptr;
}

void Trace::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Trace::event(const char* kind, nlohmann::json fields) {
    if (!file_) return;
    nlohmann::json line = {{"frame", frame_}, {"t", t_}, {"kind", kind}};
    for (auto& [k, v] : fields.items()) line[k] = v;
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file_);
}

}  // namespace sp
