#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/ref.hpp"

namespace ember {

// A multicast list of (object, member function) entries.
//
// Dispatch rule: a raise calls the entries that stood when it began, in subscription order.
// Entries added during a raise wait for the next raise. An entry removed while any raise runs
// becomes a tombstone: raises that had already begun still call it (they took their snapshot
// before the removal), and the list is compacted when the outermost raise ends. Raising never
// allocates.
template <class... Args>
class Event {
public:
    template <class T>
    void Subscribe(T* object, void (T::*method)(Args...)) {
        _entries.push_back(MakeEntry(object, method));
    }

    // Removes the last live entry equal to (object, method); nothing when there is none.
    template <class T>
    void Unsubscribe(T* object, void (T::*method)(Args...)) {
        const Entry probe = MakeEntry(object, method);
        for (std::size_t i = _entries.size(); i-- > 0;) {
            Entry& entry = _entries[i];
            if (entry.Live() && entry.SameAs(probe)) {
                if (_raising > 0) {
                    entry.removedAfterRaise = _raiseSerial;
                    _hasTombstones = true;
                } else {
                    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
    }

    void Raise(Args... args) {
        const std::size_t count = _entries.size();
        if (count == 0) return;
        ++_raising;
        const std::uint64_t serial = ++_raiseSerial;
        for (std::size_t i = 0; i < count; ++i) {
            // A copy: the handler may subscribe and so move the list.
            const Entry entry = _entries[i];
            if (serial <= entry.removedAfterRaise) entry.thunk(entry.object, entry.method, args...);
        }
        if (--_raising == 0 && _hasTombstones) Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    // Live entries (tombstones excluded).
    std::size_t Count() const {
        std::size_t live = 0;
        for (const Entry& entry : _entries) live += entry.Live() ? 1 : 0;
        return live;
    }
    bool Empty() const { return Count() == 0; }
    // Live entries whose object is a game object or component destroyed since it subscribed:
    // subscriptions their owner forgot to remove. Entries of other objects never count.
    std::size_t CountOfDestroyedOwners() const {
        std::size_t left = 0;
        for (const Entry& entry : _entries)
            if (entry.Live() && entry.ownerWorld != 0 &&
                !ResolveRef(entry.ownerWorld, entry.ownerSlot, entry.ownerGeneration))
                ++left;
        return left;
    }
    // Drops every entry; for tests that reset process state between cases.
    void Clear() {
        _entries.clear();
        _hasTombstones = false;
    }

private:
    // Member function pointers are at most two words on the supported ABIs.
    struct MethodBytes {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)];
    };
    using Thunk = void (*)(void*, const MethodBytes&, Args...);

    struct Entry {
        void* object;
        MethodBytes method;
        Thunk thunk;
        // A tombstone keeps running only in raises that began before it was removed.
        std::uint64_t removedAfterRaise;
        // The owner's reference when the object is one the World tracks; world 0 otherwise.
        std::uint32_t ownerWorld, ownerSlot, ownerGeneration;
        bool Live() const { return removedAfterRaise == kLive; }
        bool SameAs(const Entry& other) const {
            return object == other.object && thunk == other.thunk &&
                   std::memcmp(&method, &other.method, sizeof(MethodBytes)) == 0;
        }
    };

    template <class T>
    static Entry MakeEntry(T* object, void (T::*method)(Args...)) {
        using Method = void (T::*)(Args...);
        static_assert(sizeof(Method) <= sizeof(MethodBytes));
        Entry entry{};
        entry.object = object;
        std::memset(&entry.method, 0, sizeof(MethodBytes));
        std::memcpy(&entry.method, &method, sizeof(Method));
        entry.thunk = [](void* target, const MethodBytes& bytes, Args... args) {
            Method m;
            std::memcpy(&m, &bytes, sizeof(Method));
            (static_cast<T*>(target)->*m)(args...);
        };
        entry.removedAfterRaise = kLive;
        if constexpr (std::is_base_of_v<Object, T>) {
            const Object* owner = object;
            entry.ownerWorld = owner->refWorld();
            entry.ownerSlot = owner->refSlot();
            entry.ownerGeneration = owner->refGeneration();
        }
        return entry;
    }

    void Compact() {
        std::erase_if(_entries, [](const Entry& entry) { return !entry.Live(); });
        _hasTombstones = false;
    }

    static constexpr std::uint64_t kLive = ~std::uint64_t{0};

    std::vector<Entry> _entries;
    int _raising = 0;
    std::uint64_t _raiseSerial = 0;
    bool _hasTombstones = false;
};

}  // namespace ember
