#pragma once

#include <memory>
#include <string>

#include "src/progression/AppRaterTextsProvider.h"

namespace tessvane::localization {
class Translator;
}

namespace tessvane::progression {

// The rate prompt's words from the translator, fetched each time they are asked for.
class AppRaterTexts final : public AppRaterTextsProvider {
  public:
    // Null: the translator current when asked.
    explicit AppRaterTexts(std::shared_ptr<localization::Translator> fixed = nullptr)
        : translator(std::move(fixed)) {}

    std::string Title() override { return Text("rate_title"); }
    std::string Message() override { return Text("rate_message"); }
    std::string RateButton() override { return Text("rate_accept"); }
    std::string LaterButton() override { return Text("rate_later"); }
    std::string NeverButton() override { return Text("rate_cancel"); }

  private:
    std::string Text(const char* key);
    std::shared_ptr<localization::Translator> translator;
};

}  // namespace tessvane::progression
