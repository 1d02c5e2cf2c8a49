// Named messages and per-class method tables. A behaviour class lists, in one function, the
// methods that answer messages, scheduled calls and sequences started by name:
//
//   void BathManager::bindMessages(MessageTable<BathManager>& t) {
//       t.on("SoapMouseDown", &BathManager::SoapMouseDown);
//       t.on("SoapCollisionEnter", &BathManager::SoapCollisionEnter);   // takes the other object
//       t.sequence("GrowLimb", &BathManager::GrowLimb);                 // startSequence("GrowLimb", arg)
//   }
//
// Names are interned once into MessageIds so a broadcast compares integers, not strings.
// A message with an argument the method cannot take logs an error and calls nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Sequence.h"

namespace sp {

class Object;
class Behaviour;

using MessageArg = std::variant<std::monostate, Object*, float, int, bool, std::string>;
using MessageId = uint32_t;

// The id of a name, the same for every call with that name in the process.
MessageId messageId(std::string_view name);
const std::string& messageName(MessageId id);

class ArgumentMismatch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MethodEntry {
    MessageId id = 0;
    std::function<void(Behaviour&, const MessageArg&)> call;      // set for plain methods
    std::function<Sequence(Behaviour&, const MessageArg&)> start;  // set for sequences
};

namespace detail {
template <class A>
A argAs(const MessageArg& arg) {
    if constexpr (std::is_same_v<A, Object*>) {
        if (std::holds_alternative<std::monostate>(arg)) return nullptr;
    }
    if (auto* p = std::get_if<std::decay_t<A>>(&arg)) return *p;
    throw ArgumentMismatch("the message's argument does not fit the method");
}
}  // namespace detail

template <class T>
class MessageTable {
public:
    explicit MessageTable(std::vector<MethodEntry>& out) : out_(out) {}

    void on(const char* name, void (T::*m)()) {
        add(name, [m](Behaviour& b, const MessageArg&) { (static_cast<T&>(b).*m)(); });
    }
    template <class A>
    void on(const char* name, void (T::*m)(A)) {
        add(name, [m](Behaviour& b, const MessageArg& a) { (static_cast<T&>(b).*m)(detail::argAs<A>(a)); });
    }
    void sequence(const char* name, Sequence (T::*m)()) {
        addSequence(name, [m](Behaviour& b, const MessageArg&) { return (static_cast<T&>(b).*m)(); });
    }
    template <class A>
    void sequence(const char* name, Sequence (T::*m)(A)) {
        addSequence(name,
                    [m](Behaviour& b, const MessageArg& a) { return (static_cast<T&>(b).*m)(detail::argAs<A>(a)); });
    }

private:
    void add(const char* name, std::function<void(Behaviour&, const MessageArg&)> f) {
        MethodEntry e;
        e.id = messageId(name);
        e.call = std::move(f);
        out_.push_back(std::move(e));
    }
    void addSequence(const char* name, std::function<Sequence(Behaviour&, const MessageArg&)> f) {
        MethodEntry e;
        e.id = messageId(name);
        e.start = std::move(f);
        out_.push_back(std::move(e));
    }
    std::vector<MethodEntry>& out_;
};

}  // namespace sp
