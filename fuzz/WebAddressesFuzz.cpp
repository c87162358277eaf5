// The web-address table from any bytes: three http(s) addresses or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/WebAddresses.h"
#include "platform/app/App.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        cr::WebAddresses pages = cr::parseWebAddresses(text, "links/web.json");
        for (const std::string* url :
             {&pages.developerPage, &pages.gamePage, &pages.privacyPolicy}) {
            if (!cr::isWebAddress(*url)) {
                __builtin_trap();  // would be handed to the browser
            }
        }
    } catch (const cr::FieldError&) {
    }
    return 0;
}
