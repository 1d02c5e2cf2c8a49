/*
 * Turns a material's JSON text into a MaterialDesc, checking each value's type before converting
 * it. The read helpers throw a Problem at the first mistake, so they need no error returns.
 * parseMaterial catches it, together with the JSON library's own exceptions, and turns either into
 * false and one line that starts with the file name. loadMaterialFile only fetches the text and
 * hands it on, with the path as that name.
 */
#include "render/MaterialFile.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sp {

namespace {

using Json = nlohmann::json;

// Thrown inside this file only; the text lacks the file name, which parseMaterial puts in front.
struct Problem {
    std::string text;
};

void require(bool ok, const std::string& what) {
    if (!ok) throw Problem{what};
}

BlendMode blendNamed(const std::string& name) {
    static const std::pair<const char*, BlendMode> kNames[] = {
        {"premultiplied", BlendMode::Premultiplied}, {"alpha", BlendMode::Alpha},
        {"additive", BlendMode::Additive},           {"multiply", BlendMode::Multiply},
        {"opaque", BlendMode::Opaque},
    };
    for (const auto& [text, mode] : kNames)
        if (name == text) return mode;
    // The match is exact and case-sensitive, so "Alpha" ends here too.
    throw Problem{"unknown blend \"" + name + "\" (premultiplied, alpha, additive, multiply, opaque)"};
}

MaterialPassDesc readPass(const Json& j, size_t index) {
    std::string where = "passes[" + std::to_string(index) + "]";
    require(j.is_object(), where + ": expected {\"shader\": ..., \"blend\": ...}");
    MaterialPassDesc pass;
    // The contains test has to come first: operator[] on a const Json is undefined for a missing
    // key.
    require(j.contains("shader") && j["shader"].is_string(), where + ": \"shader\" must name a shader");
    pass.shader = j["shader"].get<std::string>();
    // Keeps the name free of folders and extensions: "eraser" passes, "fx/eraser" and
    // "eraser.frag" do not.
    require(!pass.shader.empty() && pass.shader.find_first_of("/\\.") == std::string::npos,
            where + ": bad shader name \"" + pass.shader + "\"");
    if (j.contains("blend")) {
        require(j["blend"].is_string(), where + ": \"blend\" must be text");
        pass.blend = blendNamed(j["blend"].get<std::string>());
    }
    return pass;
}

Rgba readColor(const Json& j) {
    require(j.is_array() && (j.size() == 3 || j.size() == 4), "\"color\" must be [r, g, b] or [r, g, b, a]");
    // Alpha stays 1 when only three numbers are given: [1, 0, 0] becomes {1, 0, 0, 1}.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        require(j[i].is_number(), "\"color\" values must be numbers in 0..1");
        v[i] = j[i].get<float>();
    }
    return {v[0], v[1], v[2], v[3]};
}

std::vector<std::string> readUvProperties(const Json& j, const MaterialDesc& material) {
    const std::string what = "\"readsOnlyAtUv\" must list texture properties";
    require(j.is_array(), what);
    std::vector<std::string> names;
    for (const Json& name : j) {
        require(name.is_string(), what);
        const std::string property = name.get<std::string>();
        // Looks in the textures already read into the material, so a misspelt property is an error
        // instead of being silently ignored.
        bool known = std::any_of(material.textures.begin(), material.textures.end(),
                                 [&](const auto& texture) { return texture.first == property; });
        require(known, "\"readsOnlyAtUv\": \"" + property + "\" is not one of the material's \"textures\"");
        names.push_back(property);
    }
    return names;
}

void readMaterial(const Json& root, MaterialDesc& out) {
    require(root.is_object(), "expected a JSON object");
    require(root.contains("passes") && root["passes"].is_array() && !root["passes"].empty(),
            "\"passes\" must list at least one pass");
    for (size_t i = 0; i < root["passes"].size(); ++i) out.passes.push_back(readPass(root["passes"][i], i));
    if (root.contains("textures")) {
        require(root["textures"].is_object(), "\"textures\" must map property names to paths");
        for (const auto& [property, value] : root["textures"].items()) {
            require(value.is_null() || value.is_string(), "texture \"" + property + "\" must be a path or null");
            // Null and "" both end up as the empty path, which means unset.
            out.textures.emplace_back(property, value.is_null() ? "" : value.get<std::string>());
        }
    }
    if (root.contains("color")) out.color = readColor(root["color"]);
    // Must stay after the textures are read, since each listed name is checked against
    // out.textures.
    if (root.contains("readsOnlyAtUv")) out.readsOnlyAtUv = readUvProperties(root["readsOnlyAtUv"], out);
}

}  // namespace

bool parseMaterial(const std::string& json, const std::string& fileName, MaterialDesc& out, std::string* error) {
    out = MaterialDesc{};
    try {
        readMaterial(Json::parse(json), out);
        return true;
    } catch (const Problem& p) {
        if (error) *error = fileName + ": " + p.text;
    } catch (const Json::exception& e) {
        if (error) *error = fileName + ": not valid JSON (" + e.what() + ")";
    }
    // Passes or textures may have been added before the failure; the reset keeps a half-read
    // material from the caller.
    out = MaterialDesc{};
    return false;
}

bool loadMaterialFile(const std::string& path, MaterialDesc& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out = MaterialDesc{};
        if (error) *error = path + ": material file not found";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parseMaterial(text.str(), path, out, error);
}

}  // namespace sp
