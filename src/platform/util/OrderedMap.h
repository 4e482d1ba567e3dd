#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Hash used by OrderedMap; for std::string it also takes std::string_view and C strings, so a lookup
// by view needs no temporary string.
template <class K>
struct OrderedMapHash : std::hash<K> {};

template <>
struct OrderedMapHash<std::string> {
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// A map that keeps insertion order and finds keys by hash.
//
// Entries live in a vector in insertion order. The index is an open-addressing table (linear probing,
// at most half full) of entry positions with a 32-bit hash each, so a key is stored once and growing
// never hashes a key again. Find, Contains, Insert, Ref and Assign are O(1) on average; Erase is O(n)
// because the entries behind the erased one move up and the index is rebuilt.
//
// Iteration is read-only (yields std::pair<K, V> with .first / .second) so that a key can never change
// behind the index's back; change values through Find, Ref, Assign or ValueAt.
template <class K, class V, class Hash = OrderedMapHash<K>, class KeyEqual = std::equal_to<>>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) Insert(e.first, e.second);
    }

    // The value of key, or nullptr.
    template <class Q>
    V* Find(const Q& key) {
        const std::size_t pos = Locate(key, HashOf(key)).pos;
        return pos == NONE ? nullptr : &entries_[pos].second;
    }
    template <class Q>
    const V* Find(const Q& key) const {
        const std::size_t pos = Locate(key, HashOf(key)).pos;
        return pos == NONE ? nullptr : &entries_[pos].second;
    }

    template <class Q>
    bool Contains(const Q& key) const {
        return Locate(key, HashOf(key)).pos != NONE;
    }

    // Adds key at the end unless it is there; an existing entry keeps its value and place.
    // Returns the entry's position and whether it was added. Like try_emplace, nothing is moved from
    // key or value when the key is already there.
    template <class Q>
    std::pair<std::size_t, bool> TryInsert(Q&& key, V&& value) {
        const uint32_t hash = HashOf(key);
        const Probe probe = Locate(key, hash);
        if (probe.pos != NONE) return {probe.pos, false};
        return {Append(probe.slot, hash, std::forward<Q>(key), std::move(value)), true};
    }
    template <class Q>
    std::pair<std::size_t, bool> TryInsert(Q&& key, const V& value) {
        return TryInsert(std::forward<Q>(key), V(value));
    }

    // Adds key at the end unless it is there (the first value wins). True if added.
    template <class Q>
    bool Insert(Q&& key, V value) {
        return TryInsert(std::forward<Q>(key), std::move(value)).second;
    }

    // The value of key, added at the end with V{} if absent.
    template <class Q>
    V& Ref(Q&& key) {
        return entries_[TryInsert(std::forward<Q>(key), V{}).first].second;
    }

    // Replaces the value of an existing key; adds nothing and returns false if the key is absent.
    template <class Q>
    bool Assign(const Q& key, V value) {
        V* found = Find(key);
        if (!found) return false;
        *found = std::move(value);
        return true;
    }

    // Removes key, keeping the order of the others. True if it was there.
    template <class Q>
    bool Erase(const Q& key) {
        const std::size_t pos = Locate(key, HashOf(key)).pos;
        if (pos == NONE) return false;
        std::vector<Slot> old(slots_.size());  // before any change, in case it fails
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
        // Rebuild from the old slots: positions behind pos move down by one.
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.entry == 0 || s.entry - 1 == pos) continue;
            Place(Slot{s.entry - 1 > pos ? s.entry - 1 : s.entry, s.hash});
        }
        return true;
    }

    // Entries by position in insertion order; index must be below Size().
    const K& KeyAt(std::size_t index) const { return entries_[index].first; }
    V& ValueAt(std::size_t index) { return entries_[index].second; }
    const V& ValueAt(std::size_t index) const { return entries_[index].second; }

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() {
        entries_.clear();
        slots_.clear();
    }
    void Reserve(std::size_t count) {
        entries_.reserve(count);
        if (count * 2 > slots_.size()) Rehash(count * 2);
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Equal when they hold the same entries in the same order.
    bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

private:
    struct Slot {
        uint32_t entry = 0;  // position + 1; 0: empty
        uint32_t hash = 0;
    };
    struct Probe {
        std::size_t pos;   // the entry found, or NONE
        std::size_t slot;  // where the key is or would go
    };
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    template <class Q>
    static uint32_t HashOf(const Q& key) {
        // Spread the bits: std::hash of an integer is the integer itself.
        return static_cast<uint32_t>((static_cast<uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull) >> 32);
    }

    template <class Q>
    Probe Locate(const Q& key, uint32_t hash) const {
        if (slots_.empty()) return {NONE, 0};
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.entry == 0) return {NONE, i};
            if (s.hash == hash && KeyEqual{}(entries_[s.entry - 1].first, key)) return {s.entry - 1, i};
        }
    }

    template <class Q>
    std::size_t Append(std::size_t slot, uint32_t hash, Q&& key, V&& value) {
        const std::size_t pos = entries_.size();
        if (pos >= UINT32_MAX - 1) throw std::length_error("OrderedMap: too many entries");
        entries_.emplace_back(K(std::forward<Q>(key)), std::move(value));
        // From here on nothing throws but a failed growth of the index; undo the entry then.
        try {
            if ((pos + 1) * 2 > slots_.size()) {
                Rehash((pos + 1) * 2);
                Place(Slot{static_cast<uint32_t>(pos + 1), hash});
            } else {
                slots_[slot] = Slot{static_cast<uint32_t>(pos + 1), hash};
            }
        } catch (...) {
            entries_.pop_back();
            throw;
        }
        return pos;
    }

    // Grows the table to at least minSlots (a power of two) and re-places every slot by its hash.
    void Rehash(std::size_t minSlots) {
        std::size_t size = 16;
        while (size < minSlots) size *= 2;
        std::vector<Slot> old(size);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.entry != 0) Place(s);
        }
    }

    void Place(Slot s) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = s.hash & mask;
        while (slots_[i].entry != 0) i = (i + 1) & mask;
        slots_[i] = s;
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
};

}  // namespace platform
