// A process-wide pointer with one owner: the scope that installs it. While
// one is installed a second install is refused (std::logic_error, naming
// what it is) and the first stays; the end of the owning scope puts back
// what was there before it, which is nothing. Not copied, not moved: the
// owner is where it was made.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

template <class T> class Installed {
public:
    Installed(T*& slot, T* value, const char* what) : slot_(slot), previous_(slot) {
        if (slot_) throw std::logic_error(std::string(what) + " is installed already: one at a time");
        slot_ = value;
    }
    ~Installed() { slot_ = previous_; }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    T*& slot_;
    T* previous_;
};

} // namespace engine
