/*
 * Reads .obj text into a triangle mesh and checks the result before handing it out. ParseObj walks
 * the text line by line, cutting tokens as views into it, and stops at the first bad line.
 * Vertices are appended in file order and face corners are resolved against those read so far, so
 * the order of lines matters to negative indices. Check then tests the finished mesh as a whole.
 */
#include "platform/physics/TriangleMesh.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/assets/Content.h"

namespace hg {

namespace {

// Lines are split at '\n' alone, so counting '\r' as a blank keeps it out of the last token of a
// CRLF line.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits `line` at blanks, without copying.
class Tokens {
public:
    explicit Tokens(std::string_view line) : rest(line) {}
    // Returns false at the end of the line and leaves `token` as it was.
    bool Next(std::string_view& token) {
        size_t begin = 0;
        while (begin < rest.size() && IsSpace(rest[begin])) ++begin;
        if (begin == rest.size()) return false;
        size_t end = begin;
        while (end < rest.size() && !IsSpace(rest[end])) ++end;
        token = rest.substr(begin, end - begin);
        rest = rest.substr(end);
        return true;
    }

private:
    std::string_view rest;
};

// The whole token must be a number, so "1.5x" fails. from_chars accepts "inf" and "nan", hence the
// finite test.
bool ParseFloat(std::string_view s, float& out) {
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// The vertex part of a face corner ("7", "7/2", "7//3", "-1/2/3") as a 0-based index.
bool ParseCorner(std::string_view s, int vertexCount, int& out) {
    // With no slash, find gives npos and substr keeps the whole token.
    s = s.substr(0, s.find('/'));
    int n = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (error != std::errc() || end != s.data() + s.size() || n == 0) return false;
    // Positive indices count from 1, negative ones back from the latest vertex. With 8 vertices
    // read, "7" gives 6, "-1" gives 7, and "-9" gives -1, which is refused. A positive index past
    // the end gets through here and is left to Check.
    out = n > 0 ? n - 1 : vertexCount + n;
    return out >= 0;
}

}  // namespace

// Stops at the first problem found; an empty mesh passes.
Result<void> TriangleMesh::Check(std::string_view source) const {
    const std::string where(source);
    if (indices.size() % 3 != 0) {
        return Error{where + ": " + std::to_string(indices.size()) + " indices do not make whole triangles"};
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3 v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return Error{where + ": vertex " + std::to_string(i) + " is not a finite point"};
        }
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
            return Error{where + ": index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
                         ") is outside the " + std::to_string(vertices.size()) + " vertices"};
        }
    }
    return Success();
}

Result<TriangleMesh> ParseObj(std::string_view text, std::string_view source) {
    TriangleMesh mesh;
    const std::string where(source);
    std::vector<int> corners;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        line = line.substr(0, line.find('#'));

        Tokens tokens(line);
        std::string_view keyword;
        // Blank and comment-only lines are skipped after being counted, so line numbers in errors
        // match the file.
        if (!tokens.Next(keyword)) continue;
        const std::string at = where + ":" + std::to_string(lineNumber) + ": ";
        if (keyword == "v") {
            Vec3 v;
            std::string_view x, y, z;
            // Values after the third are left unread and cause no error.
            if (!tokens.Next(x) || !tokens.Next(y) || !tokens.Next(z) || !ParseFloat(x, v.x) || !ParseFloat(y, v.y) ||
                !ParseFloat(z, v.z)) {
                return Error{at + "a vertex needs three finite numbers"};
            }
            mesh.vertices.push_back(v);
        } else if (keyword == "f") {
            corners.clear();
            std::string_view corner;
            while (tokens.Next(corner)) {
                int index = 0;
                if (!ParseCorner(corner, static_cast<int>(mesh.vertices.size()), index)) {
                    return Error{at + "bad face corner \"" + std::string(corner) + "\""};
                }
                corners.push_back(index);
            }
            if (corners.size() < 3) return Error{at + "a face needs at least three corners"};
            // Fans the polygon around its first corner: corners 4, 5, 6, 7 give triangles (4, 5,
            // 6) and (4, 6, 7).
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                mesh.indices.insert(mesh.indices.end(), {corners[0], corners[i], corners[i + 1]});
            }
        }
    }
    // Runs only once all vertices are known, so a face may name a positive index whose vertex
    // comes later in the text.
    auto valid = mesh.Check(where);
    if (!valid) return valid.GetError();
    return mesh;
}

Result<TriangleMesh> LoadObj(std::string_view contentPath) {
    auto text = Content::ReadText(contentPath);
    if (!text) return text.GetError();
    return ParseObj(text.Value(), Content::Label(contentPath));
}

}  // namespace hg
