#pragma once
// The one load contract. A window with a Form_Load takes a LoadKey as its constructor's first
// argument and hands it to its base; it is made as Loaded<W>(args...), which runs Form_Load once
// the whole window is constructed, so no window forgets its load or runs it twice. Only Loaded
// can make the key. Form_Load may be protected; a private one needs Loaded as a friend:
//     template <class> friend class Loaded;
#include <type_traits>
#include <utility>

class LoadKey {
public:
    LoadKey(const LoadKey &) = delete;
    LoadKey &operator=(const LoadKey &) = delete;

private:
    LoadKey() = default;
    template <class W>
    friend class Loaded;
};

// A window W, loaded once constructed: Loaded<frmSecurity> w(ctx, parent).
template <class W>
class Loaded final : public W {
public:
    template <class... Args>
    explicit Loaded(Args &&...args) : W(LoadKey(), std::forward<Args>(args)...)
    {
        // A load that can fail (the main window's) is run by its caller, not here.
        static_assert(std::is_void_v<decltype(this->W::Form_Load())>, "Form_Load returns nothing");
        this->W::Form_Load();
    }
};
