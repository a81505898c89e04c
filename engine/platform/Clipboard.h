#pragma once

#include <memory>
#include <string>

namespace engine {

// The system clipboard's text.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // False when the system refused it.
    virtual bool SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;

    // The current engine's clipboard; the system's unless another was installed.
    static Clipboard& Get();
    static void Set(std::shared_ptr<Clipboard> clipboard);
};

// The desktop's clipboard through SDL while its video runs (a window is open). Without it
// (headless) the text is kept in the process, so what was copied can still be read back.
class SystemClipboard final : public Clipboard {
  public:
    bool SetText(const std::string& text) override;
    std::string GetText() const override;

  private:
    std::string kept_;
};

// In memory, for tests.
class MemoryClipboard final : public Clipboard {
  public:
    bool SetText(const std::string& t) override {
        ++writes;
        if (!accepts)
            return false;
        text = t;
        return true;
    }
    std::string GetText() const override { return text; }

    std::string text;
    int writes = 0;
    bool accepts = true;
};

}  // namespace engine
