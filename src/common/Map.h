/*
 * Defines a small lookup interface, Map, and its hash-table implementation, DictionaryMap. Absence
 * is reported through an empty optional from Get and Remove, so callers test the result instead of
 * catching an exception. A map can be filled at once from Entry pairs through Of, which goes
 * through the same Put as later changes.
 */
#pragma once

#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace tessvane::common {

// A key and value to build a Map from.
template <class K, class V>
struct Entry {
    K key;
    V value;
    static Entry Create(K k, V v) { return Entry{std::move(k), std::move(v)}; }
};

// A dictionary whose lookups say "maybe" instead of failing.
template <class K, class V>
class Map {
  public:
    virtual ~Map() = default;
    virtual std::optional<V> Get(const K& key) const = 0;
    // Overwrites an existing value.
    virtual void Put(K key, V value) = 0;
    // The removed value, if there was one.
    virtual std::optional<V> Remove(const K& key) = 0;
    virtual bool ContainsKey(const K& key) const = 0;
    virtual std::size_t Count() const = 0;
};

template <class K, class V>
class DictionaryMap final : public Map<K, V> {
  public:
    DictionaryMap() = default;

    // Entries are put in list order, so a repeated key keeps its last value: {1, a}, {1, b} gives
    // b.
    static DictionaryMap Of(std::initializer_list<Entry<K, V>> entries) {
        DictionaryMap m;
        for (const auto& e : entries)
            m.Put(e.key, e.value);
        return m;
    }

    std::optional<V> Get(const K& key) const override {
        auto it = items.find(key);
        if (it == items.end())
            return std::nullopt;
        // Returns a copy, so changing the result leaves the stored value as it was.
        return it->second;
    }
    void Put(K key, V value) override { items.insert_or_assign(std::move(key), std::move(value)); }
    std::optional<V> Remove(const K& key) override {
        auto it = items.find(key);
        if (it == items.end())
            return std::nullopt;
        // The value is moved out first, because erase destroys the element and invalidates the
        // iterator.
        V v = std::move(it->second);
        items.erase(it);
        return v;
    }
    bool ContainsKey(const K& key) const override { return items.count(key) > 0; }
    std::size_t Count() const override { return items.size(); }

    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

  private:
    std::unordered_map<K, V> items;
};

}  // namespace tessvane::common
