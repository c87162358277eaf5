// Reading a scene file entry by entry, for the fast load. Guarantees: a valid file in the
// plain form loads with each entry built as soon as it is parsed; anything else gives no scene
// and leaves nothing behind, so the loader can read the file again as a whole. Algorithm: a
// SAX handler builds one entry of "objects" at a time as a small document and hands it on.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/ContentJson.h"
#include "platform/scene/SceneLoaderDetail.h"

namespace cr::scene_detail {

namespace {

// Reads a scene file's "objects" list one entry at a time and hands each entry on as soon as
// it is parsed, so that a large file never sits in memory as one document. It takes only the
// plain form: an object holding one "objects" list and comment keys. Anything else stops it
// with an exception, and so does any fault; the loader then reads the file as a whole, which
// names the first fault exactly.
class ObjectStream {
public:
    explicit ObjectStream(std::function<void(const json&)> onEntry)
        : onEntry_(std::move(onEntry)) {}

    // True when the text had the plain form throughout.
    bool finished() const { return sawObjects_ && depth_.open() == 0; }

    bool null() {
        return value([](Dom& dom) { return dom.null(); });
    }
    bool boolean(bool v) {
        return value([&](Dom& dom) { return dom.boolean(v); });
    }
    bool number_integer(json::number_integer_t v) {
        return value([&](Dom& dom) { return dom.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return value([&](Dom& dom) { return dom.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        return value([&](Dom& dom) { return dom.number_float(v, text); });
    }
    bool string(json::string_t& v) {
        return value([&](Dom& dom) { return dom.string(v); });
    }
    bool binary(json::binary_t& v) {
        return value([&](Dom& dom) { return dom.binary(v); });
    }
    bool key(json::string_t& k) {
        depth_.check();
        if (dom_) {
            return dom_->key(k);
        }
        // Only the root object's own keys get here.
        if (k == "objects" && !sawObjects_) {
            sawObjects_ = true;
            next_ = Next::Objects;
        } else if (isComment(k)) {
            next_ = Next::Comment;
        } else {
            notPlain();
        }
        return true;
    }
    bool start_object(std::size_t n) {
        depth_.check();
        depth_.push();
        if (dom_) {
            return dom_->start_object(n);
        }
        const std::size_t level = depth_.open();
        if (level == 1) {
            return true;  // the root
        }
        if (level == 2 && next_ == Next::Comment) {
            begin(false);
        } else if (level == 3) {
            begin(true);  // an entry of the list
        } else {
            notPlain();
        }
        return dom_->start_object(n);
    }
    bool end_object() {
        if (dom_) {
            bool ok = dom_->end_object();
            endContainer();
            return ok;
        }
        depth_.pop();
        return true;
    }
    bool start_array(std::size_t n) {
        depth_.check();
        depth_.push();
        if (dom_) {
            return dom_->start_array(n);
        }
        if (depth_.open() != 2) {
            notPlain();
        }
        if (next_ == Next::Comment) {
            begin(false);
            return dom_->start_array(n);
        }
        return true;  // the "objects" list
    }
    bool end_array() {
        if (dom_) {
            bool ok = dom_->end_array();
            endContainer();
            return ok;
        }
        depth_.pop();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;
    enum class Next { Objects, Comment };

    struct NotPlain : std::runtime_error {
        NotPlain() : std::runtime_error("not a plain scene file") {}
    };
    [[noreturn]] static void notPlain() { throw NotPlain(); }

    // A value that is no list or object: inside an entry, or a comment's.
    template <class F>
    bool value(F&& add) {
        depth_.check();
        if (dom_) {
            return add(*dom_);
        }
        if (depth_.open() != 1 || next_ != Next::Comment) {
            notPlain();
        }
        return true;
    }

    void begin(bool isEntry) {
        entry_ = json();
        dom_.emplace(entry_);
        entryLevel_ = depth_.open();
        isEntry_ = isEntry;
    }

    void endContainer() {
        if (depth_.open() == entryLevel_) {
            dom_.reset();
            if (isEntry_) {
                onEntry_(entry_);
            }
            entry_ = json();
        }
        depth_.pop();
    }

    std::function<void(const json&)> onEntry_;
    JsonDepth depth_;
    bool sawObjects_ = false;
    Next next_ = Next::Comment;
    json entry_;
    std::optional<Dom> dom_;
    std::size_t entryLevel_ = 0;
    bool isEntry_ = false;
};

}  // namespace

// The fast way, for a valid file in the plain form: each entry is built as soon as it is
// parsed. Null on anything else; nothing it made survives. `byLibrary` says which JSON reader
// walks the text; the quick one sets it when it gives up on the text, which then wants
// another try with the library's.
std::unique_ptr<Scene> loadStreamed(Engine& engine, std::string_view text,
                                    const std::string& fileName, const std::string& sceneName,
                                    int buildIndex, const ComponentRegistry& registry,
                                    const std::filesystem::path& contentRoot, bool& byLibrary) {
    auto scene = std::make_unique<Scene>(engine, sceneName, buildIndex);
    try {
        Builder builder(*scene, registry, contentRoot);
        builder.bindAsBuilt();
        ObjectStream stream([&](const json& entry) { builder.buildRoot(entry, fileName); });
        if (byLibrary) {
            json_detail::librarySax(text, stream);
        } else if (!json_detail::quickSax(text, stream)) {
            byLibrary = true;
            return nullptr;
        }
        if (!stream.finished()) {
            return nullptr;
        }
        builder.bindFields();
    } catch (...) {
        return nullptr;
    }
    return scene;
}

}  // namespace cr::scene_detail
