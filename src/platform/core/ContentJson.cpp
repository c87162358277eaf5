#include "platform/core/ContentJson.h"

namespace cr {

namespace {

using json = nlohmann::json;

// The whole document, with the depth bound. Not the parser's filtering callback: that one
// looks through the enclosing list after every object, which makes a long list quadratic.
class BoundedDom {
public:
    explicit BoundedDom(json& root) : dom_(root) {}

    bool null() {
        return value([&] { return dom_.null(); });
    }
    bool boolean(bool v) {
        return value([&] { return dom_.boolean(v); });
    }
    bool number_integer(json::number_integer_t v) {
        return value([&] { return dom_.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return value([&] { return dom_.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return value([&] { return dom_.number_float(v, s); });
    }
    bool string(json::string_t& v) {
        return value([&] { return dom_.string(v); });
    }
    bool binary(json::binary_t& v) {
        return value([&] { return dom_.binary(v); });
    }
    bool key(json::string_t& k) {
        return value([&] { return dom_.key(k); });
    }
    bool start_object(std::size_t n) {
        depth_.check();
        depth_.push();
        return dom_.start_object(n);
    }
    bool end_object() {
        depth_.pop();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        depth_.check();
        depth_.push();
        return dom_.start_array(n);
    }
    bool end_array() {
        depth_.pop();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    template <class F>
    bool value(F&& add) {
        depth_.check();
        return add();
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    JsonDepth depth_;
};

}  // namespace

void JsonDepth::refuse() {
    throw JsonRefused("nested deeper than " + std::to_string(kMaxContentJsonDepth) + " levels");
}

json parseContentJson(std::string_view text) {
    json document;
    BoundedDom sax(document);
    saxContentJson(text, sax);
    return document;
}

}  // namespace cr
