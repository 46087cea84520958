/*
 * Keeps finished navigation bakes on disk so the same triangles and settings need not be baked
 * twice. LoadOrBuild hashes the inputs into a key that names the file and is also stored in it.
 * ReadCached accepts a file only if its header and payload hash fit; otherwise NavMeshBuilder runs
 * and WriteCached replaces the file. Bytes and Reader turn values into a flat buffer and back, so
 * the writing order and the reading order must stay the same.
 */
#include "platform/navigation/NavMeshCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <type_traits>
#include <vector>
#include <system_error>
#include <unistd.h>

#include "platform/core/Log.h"

namespace hg {
namespace {

// File layout: magic, format, key, settings, polygon count, payload size, payload hash, payload.
constexpr char kMagic[8] = {'H', 'G', 'N', 'A', 'V', 'M', 'S', 'H'};
// Stored in the header and also hashed into the key, so raising it gives every bake a new file
// name and files of the old layout are no longer looked up.
constexpr uint32_t kFormat = 1;

// Packs values end to end, without padding, in the machine's own byte order.
class Bytes {
public:
    template <class T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        Put(&value, sizeof(T));
    }
    void Put(const void* data, size_t size) {
        // An empty bake has no payload and its data pointer may be null, which memcpy must not be
        // given even for zero bytes.
        if (size == 0) return;
        const size_t at = out.size();
        out.resize(at + size);
        std::memcpy(out.data() + at, data, size);
    }
    std::vector<uint8_t> out;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> in) : in(in) {}
    template <class T>
    bool Get(T& value) {
        // `at` never passes the end, so the subtraction cannot wrap. A value cut short fails and
        // leaves `at` where it was.
        if (in.size() - at < sizeof(T)) return false;
        std::memcpy(&value, in.data() + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
    std::span<const uint8_t> Rest() const { return in.subspan(at); }

private:
    std::span<const uint8_t> in;
    size_t at = 0;
};

// Serves both the file header and Key, so a setting left out here would no longer change the file
// name. The order must match GetSettings: thirteen values of four bytes, 52 bytes in all.
void PutSettings(Bytes& b, const NavMeshBuildSettings& s) {
    b.Put(s.agentRadius);
    b.Put(s.agentHeight);
    b.Put(s.agentMaxClimb);
    b.Put(s.agentMaxSlope);
    b.Put(s.cellSize);
    b.Put(s.cellHeight);
    b.Put(s.minRegionArea);
    b.Put(s.mergeRegionArea);
    b.Put(s.maxEdgeLength);
    b.Put(s.maxEdgeError);
    b.Put(s.maxVertsPerPoly);
    b.Put(s.detailSampleDistance);
    b.Put(s.detailMaxError);
}

bool GetSettings(Reader& r, NavMeshBuildSettings& s) {
    return r.Get(s.agentRadius) && r.Get(s.agentHeight) && r.Get(s.agentMaxClimb) &&
                    r.Get(s.agentMaxSlope) && r.Get(s.cellSize) && r.Get(s.cellHeight) &&
                    r.Get(s.minRegionArea) && r.Get(s.mergeRegionArea) && r.Get(s.maxEdgeLength) &&
                    r.Get(s.maxEdgeError) && r.Get(s.maxVertsPerPoly) && r.Get(s.detailSampleDistance) &&
                    r.Get(s.detailMaxError);
}

// FNV-1a, 64 bits.
class Hash {
public:
    // Successive calls hash like one call over the joined bytes: "ab" then "c" gives the same
    // value as "a" then "bc".
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 0x100000001b3ull;
        }
    }
    uint64_t value = 0xcbf29ce484222325ull;
};

uint64_t HashBytes(std::span<const uint8_t> bytes) {
    Hash h;
    h.Add(bytes.data(), bytes.size());
    return h.value;
}

// A file that cannot be opened reads as empty, which ReadCached turns into a miss when it finds no
// magic.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cached bake in `file` when it is whole and was made from exactly these inputs.
std::optional<NavMeshData> ReadCached(const std::string& file, uint64_t key, const NavMeshBuildSettings& settings) {
    const std::vector<uint8_t> bytes = ReadFile(file);
    Reader r(bytes);
    char magic[8];
    uint32_t format = 0;
    uint64_t storedKey = 0, size = 0, payloadHash = 0;
    int32_t polygons = 0;
    NavMeshData data;
    if (!r.Get(magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || !r.Get(format) || format != kFormat ||
        !r.Get(storedKey) || storedKey != key || !GetSettings(r, data.settings) || !(data.settings == settings) ||
        !r.Get(polygons) || !r.Get(size) || !r.Get(payloadHash))
        return std::nullopt;
    // Everything after the 92 header bytes counts as payload, so a file of 192 bytes must state a
    // size of 100. A file cut short or with bytes added is a miss.
    const std::span<const uint8_t> payload = r.Rest();
    if (payload.size() != size || HashBytes(payload) != payloadHash || polygons < 0) return std::nullopt;
    data.bytes.assign(payload.begin(), payload.end());
    data.polygonCount = polygons;
    return data;
}

Result<void> WriteCached(const std::string& folder, const std::string& file, uint64_t key, const NavMeshData& data) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Error{folder + ": " + ec.message()};
    Bytes b;
    b.Put(kMagic, sizeof(kMagic));
    b.Put(kFormat);
    b.Put(key);
    // ReadCached compares these with the caller's settings, so a bake is found again only if it
    // carries the settings it was asked for.
    PutSettings(b, data.settings);
    b.Put(static_cast<int32_t>(data.polygonCount));
    b.Put(static_cast<uint64_t>(data.bytes.size()));
    b.Put(HashBytes(data.bytes));
    b.Put(data.bytes.data(), data.bytes.size());

    // Written aside and renamed into place, so a reader never sees half a file.
    const std::string temp = file + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.out.data()), static_cast<std::streamsize>(b.out.size()));
        if (!out) {
            std::filesystem::remove(temp, ec);
            return Error{temp + ": cannot write"};
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Error{file + ": " + ec.message()};
    }
    return Success();
}

}  // namespace

NavMeshCache::NavMeshCache(std::string folder) : folder(std::move(folder)) {}

uint64_t NavMeshCache::Key(std::span<const Vec3> vertices, std::span<const int> indices,
                           const NavMeshBuildSettings& settings) {
    Hash h;
    h.Add(&kFormat, sizeof(kFormat));
    // Each count is hashed ahead of its array, in a fixed width, so moving bytes from the end of
    // the vertices to the start of the indices changes what is hashed.
    const uint64_t vertexCount = vertices.size(), indexCount = indices.size();
    h.Add(&vertexCount, sizeof(vertexCount));
    h.Add(vertices.data(), vertices.size_bytes());
    h.Add(&indexCount, sizeof(indexCount));
    h.Add(indices.data(), indices.size_bytes());
    Bytes s;
    PutSettings(s, settings);
    h.Add(s.out.data(), s.out.size());
    return h.value;
}

std::string NavMeshCache::PathFor(std::span<const Vec3> vertices, std::span<const int> indices,
                                  const NavMeshBuildSettings& settings) const {
    char name[32];
    // Sixteen hex digits, eight characters of extension and the closing zero take 25 of the 32
    // bytes.
    std::snprintf(name, sizeof(name), "%016llx.navmesh",
                  static_cast<unsigned long long>(Key(vertices, indices, settings)));
    return (std::filesystem::path(folder) / name).string();
}

Result<NavMeshCache::Outcome> NavMeshCache::LoadOrBuild(std::span<const Vec3> vertices, std::span<const int> indices,
                                                        const NavMeshBuildSettings& settings) {
    const uint64_t key = Key(vertices, indices, settings);
    const std::string file = PathFor(vertices, indices, settings);
    if (auto cached = ReadCached(file, key, settings)) return Outcome{std::move(*cached), false};

    auto built = NavMeshBuilder::Build(vertices, indices, settings);
    // A failed bake leaves nothing on disk, so the same inputs are baked again on the next call.
    if (!built) return built.GetError();
    // The write has to come before the return below, which moves the mesh out of `built`.
    if (auto written = WriteCached(folder, file, key, built.Value()); !written)
        Log::Warning("navigation cache not written: " + written.ErrorMessage());
    return Outcome{std::move(built.Value()), true};
}

}  // namespace hg
