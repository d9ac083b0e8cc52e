#pragma once
// State that a library keeps for the whole run, beside the shared state: a window's own values
// that outlive the window (the main window makes a new window at every opening), made at first
// use. Each library keys it by a type of its own, so libraries need not know each other; every
// context, so every test context, starts without any.
//
//   struct RunnerRunState { QString lastProduct; };
//   auto &run = ctx.run.get<RunnerRunState>([&](RunnerRunState &) { ctx.state.HelpTopic = "0"; });
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class RunState {
public:
    RunState() = default;
    RunState(const RunState &) = delete;
    RunState &operator=(const RunState &) = delete;
    ~RunState()
    {
        while (!m_items.empty())  // the last made goes first
            m_items.pop_back();
    }

    // The run's T: made by T{} at first use, when onCreate then runs once with it.
    template <class T>
    T &get(const std::function<void(T &)> &onCreate = {})
    {
        if (T *existing = find<T>())
            return *existing;
        auto object = std::make_shared<T>();
        m_items.push_back({std::type_index(typeid(T)), object});
        if (onCreate)
            onCreate(*object);
        return *object;
    }

    // The run's T, or null while nothing has asked for it.
    template <class T>
    T *find() const
    {
        for (const Item &item : m_items)
            if (item.type == std::type_index(typeid(T)))
                return static_cast<T *>(item.object.get());
        return nullptr;
    }

private:
    struct Item {
        std::type_index type;
        std::shared_ptr<void> object;
    };
    std::vector<Item> m_items;
};
