/*
 * Turns a Tiled map into the scene the game loads and stores it as a level file. Objects are
 * compiled in layer order: kind, class and name decide whether one becomes a light, a marker, a
 * zone or an outline, and what it yields is appended to one shared scene while a running extent
 * grows. The backdrop, sized from that extent, and the checks on start points must wait until the
 * objects are done. Mistakes that spoil a level throw an error naming the object, while lesser
 * ones gather as warnings. Storing goes through a side file that is read back before it replaces
 * the target.
 */
#include "tools/levelc/level_compiler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "level/collision.h"
#include "level/level.h"
#include "level/name_hash.h"
#include "level/scene_writer.h"
#include "shell/atomic_file.h"
#include "sim/bodies.h"
#include "tools/levelc/material_table.h"
#include "tools/levelc/mesh_builder.h"
#include "tools/levelc/outline.h"
#include "tools/levelc/outline_mesh.h"

namespace {

using namespace level_defaults;

// Counted in bytes, for object names and texture names alike.
constexpr size_t kMaxName = 255;
constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
// Tiled draws circles with equal width and height; a little slack forgives
// a hand-dragged one.
constexpr double kCircleTolerance = 0.01;

// Properties that shape how outlines look; a layer or the map may set them
// for all the outlines it holds.
const std::set<std::string> kOutlineProperties = {"texture",       "colour",   "color",   "two_sided",
                                                  "scroll_x",      "scroll_y", "opacity", "reflection",
                                                  "texture_scale", "depth",    "width",   "hollow"};
// Read from the map's own properties alone. On a layer or an object they draw the "not used"
// warning.
const std::set<std::string> kMapOnlyProperties = {"backdrop",         "backdrop_colour", "backdrop_color",
                                                  "backdrop_scale",   "backdrop_depth",  "backdrop_scroll_x",
                                                  "backdrop_scroll_y"};
// Both spellings of colour are listed because Find takes "color" as an alias; a name missing here
// would be reported as unused although it works.
const std::set<std::string> kMarkerProperties = {"marker", "texture", "colour", "color", "radius"};
const std::set<std::string> kLightProperties = {
    "kind", "colour", "color", "intensity", "attenuation_start", "attenuation_end", "y", "angle"};

// A text shorter than the prefix compares as unequal, so "C" does not begin with "CP".
bool BeginsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The roles of helper names, tested in the order the game's marker pass uses.
enum class TRole { None, Start, Sound, Magnet, BlackHole, Checkpoint, End };

// Tests are case-sensitive prefixes, except that VANTO must match whole: "START2" is a start,
// "VANTO2" has no role. DEATH is no role either; AddOutline looks for it.
TRole RoleOf(const std::string& name) {
    if (BeginsWith(name, "START") || name == "VANTO") return TRole::Start;
    if (BeginsWith(name, "SOUND")) return TRole::Sound;
    if (BeginsWith(name, "MAGNET")) return TRole::Magnet;
    if (BeginsWith(name, "BHOLE")) return TRole::BlackHole;
    if (BeginsWith(name, "CP")) return TRole::Checkpoint;
    if (BeginsWith(name, "END")) return TRole::End;
    return TRole::None;
}

// Where a record of the scene came from, for messages.
struct TSource {
    // Both pointers refer into the map being compiled, so a source must not outlive it. Whoever
    // fills in a layer must fill in the object too, since Describe reads both.
    const TMapLayer* layer = nullptr;
    const TMapObject* object = nullptr;

    // No layer: the map's own properties.
    std::string Describe() const { return layer ? DescribeObject(*layer, *object) : "the map's properties"; }
    [[noreturn]] void Fail(const std::string& what) const { throw TLevelError(Describe() + ": " + what); }
};

// A scene point from a map point: up in Tiled is up in the game.
TVec2 PlanePoint(const TVec2& map) {
    // The trip through float drops digits that single precision cannot hold, so the checks made
    // later in doubles work on rounded coordinates. Map point (10, 20) becomes (10, -20).
    return {static_cast<double>(static_cast<float>(map.x)), static_cast<double>(static_cast<float>(-map.y))};
}

// "#rrggbb" or Tiled's "#aarrggbb" (alpha ignored); the '#' may be left out.
bool ParseColour(std::string text, std::array<uint8_t, 3>& colour) {
    if (!text.empty() && text[0] == '#') text.erase(0, 1);
    if (text.size() != 6 && text.size() != 8) return false;
    // Checking the digits first keeps std::stoi from throwing on other letters and from accepting
    // a sign, as it would in "+f".
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    // Counting from the end skips an alpha pair: "80ff0000" has 8 digits, so reading starts at 2
    // and gives 255, 0, 0.
    const size_t first = text.size() - 6;
    for (size_t i = 0; i < 3; ++i) {
        colour[i] = static_cast<uint8_t>(std::stoi(text.substr(first + 2 * i, 2), nullptr, 16));
    }
    return true;
}

// Compiles one map once: Run moves the scene and the warnings out, so an instance is spent
// afterwards. It keeps references to the map and the options, which must both live until Run
// returns.
class TLevelCompiler {
public:
    TLevelCompiler(const TTiledMap& map, const TCompileOptions& options) : map_(map), options_(options) {}

    TCompiledLevel Run() {
        CheckUnusedProperties(map_.properties, "the map", true);
        for (const std::string& layer : map_.ignoredLayers) {
            Warn("layer '" + layer + "': tile and image layers are not compiled; draw outlines as objects");
        }
        for (const TMapLayer& layer : map_.layers) {
            CheckUnusedProperties(layer.properties, "layer '" + layer.name + "'", false);
            for (const TMapObject& object : layer.objects) CompileObject({&layer, &object});
        }
        // Needs the extent of the whole level, so it follows the last object. It also records the
        // backdrop's texture as safe, which the next call relies on.
        AddBackdrop();
        WarnDangerLookShared();
        // Taken after the last mesh has asked the table for its material. CheckPlayable reads
        // scene_, so it has to run before the scene is moved into the result.
        scene_.materials = materials_.Take();
        CheckPlayable();
        TCompiledLevel result;
        result.scene = std::move(scene_);
        result.warnings = std::move(warnings_);
        return result;
    }

private:
    // ---- properties -------------------------------------------------------

    void Warn(const std::string& text) { warnings_.push_back(text); }

    // Unknown names are warned about and not refused, so a misspelt property leaves the default in
    // force but does not go unnoticed.
    void CheckUnusedProperties(const TPropertySet& set, const std::string& where, bool isMap) {
        for (const TMapProperty& property : set.All()) {
            if (kOutlineProperties.count(property.name) || (isMap && kMapOnlyProperties.count(property.name))) {
                continue;
            }
            Warn(where + ": property '" + property.name + "' is not used");
        }
    }

    // Looks at the object's own properties alone. Each kind of object passes the names it
    // understands, so "radius" on a wall is reported while "radius" on a magnet is not.
    void CheckObjectProperties(const TSource& source, const std::set<std::string>& known) {
        for (const TMapProperty& property : source.object->properties.All()) {
            if (!known.count(property.name)) Warn(source.Describe() + ": property '" + property.name + "' is not used");
        }
    }

    // The object's own property, else (when inherited) its layer's, else the
    // map's. `level`, when given, receives where it was found: 0 the object,
    // 1 the layer, 2 the map.
    const TMapProperty* Find(const TSource& source, const std::string& name, bool inherited,
                             int* level = nullptr) const {
        // Both spellings are tried on one set before the next set is asked, so an object's "color"
        // beats its layer's "colour". With both on the same set, the "colour" spelling wins.
        static const std::string kColourAlias = "color";
        static const std::string kBackdropColourAlias = "backdrop_color";
        const std::string* alias = name == "colour"            ? &kColourAlias
                                   : name == "backdrop_colour" ? &kBackdropColourAlias
                                                               : nullptr;
        const TPropertySet* sets[3] = {&source.object->properties, nullptr, nullptr};
        size_t setCount = 1;
        if (inherited) {
            // Inheriting needs a source with a layer. The backdrop's source has none and must look
            // up with inherited = false.
            sets[setCount++] = &source.layer->properties;
            sets[setCount++] = &map_.properties;
        }
        // The sets run from nearest to farthest and the first hit ends the search. When nothing is
        // found `level` keeps the caller's value, so it means something only beside a non-null
        // result.
        for (size_t i = 0; i < setCount; ++i) {
            const TMapProperty* p = sets[i]->Find(name);
            if (!p && alias) p = sets[i]->Find(*alias);
            if (p) {
                if (level) *level = static_cast<int>(i);
                return p;
            }
        }
        return nullptr;
    }

    static bool IsNumber(const TMapProperty& p) { return p.type == "int" || p.type == "float"; }

    // The fallback stands in for an unset property only. One that is set with the wrong type is an
    // error, so a number typed as a string is not silently replaced.
    double Number(const TSource& source, const TMapProperty* p, double fallback) const {
        if (!p) return fallback;
        if (!IsNumber(*p)) source.Fail("property '" + p->name + "' must be a number (int or float)");
        return p->number;
    }

    // The fallback must itself lie in the range, because the failure message reads the property,
    // which is null when unset. The negated comparison also refuses a NaN, for which value > 0.0
    // is false.
    double PositiveNumber(const TSource& source, const TMapProperty* p, double fallback, double most) const {
        const double value = Number(source, p, fallback);
        if (!(value > 0.0) || value > most) {
            source.Fail("property '" + p->name + "' must be above 0 and at most " + FormatNumber(most));
        }
        return value;
    }

    bool Flag(const TSource& source, const TMapProperty* p, bool fallback) const {
        if (!p) return fallback;
        if (p->type != "bool") source.Fail("property '" + p->name + "' must be a bool");
        return p->flag;
    }

    // White is the answer for a property that is unset or left empty. Any other text has to parse,
    // and a property of another type fails even if its text looks like a colour.
    std::array<uint8_t, 3> Colour(const TSource& source, const TMapProperty* p) const {
        std::array<uint8_t, 3> colour{{255, 255, 255}};
        if (!p || ((p->type == "color" || p->type == "string") && p->text.empty())) return colour;
        if ((p->type != "color" && p->type != "string") || !ParseColour(p->text, colour)) {
            source.Fail("property '" + p->name + "' must be a colour (#rrggbb)");
        }
        return colour;
    }

    // A texture file name under Textures/, "" for "none", `fallback` when unset.
    std::string Texture(const TSource& source, const TMapProperty* p, const std::string& fallback) const {
        // The default is checked on disk as well, so a missing stock texture is reported at
        // compile time for the object that would wear it.
        if (!p) {
            if (!fallback.empty()) CheckTextureExists(source, fallback);
            return fallback;
        }
        if (p->type != "string" && p->type != "file") {
            source.Fail("property '" + p->name + "' must name a texture file (string or file)");
        }
        std::string name = p->text;
        if (p->type == "file") {
            // Tiled stores files relative to the map; the game wants the part under Textures/.
            const size_t at = name.rfind("Textures/");
            // The last "Textures/" counts, and 9 is its length: "../Textures/rock/a.png" becomes
            // "rock/a.png", with the subfolder kept. A path without that folder is cut to its bare
            // file name, so the existence check below decides.
            if (at != std::string::npos) {
                name.erase(0, at + 9);
            } else if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) {
                name.erase(0, slash + 1);
            }
        }
        // Tested after the path is cut, so a value ending in "Textures/" is caught too. Empty is
        // an error, not a way to say "none", which has to be written out.
        if (name.empty()) {
            source.Fail("property '" + p->name +
                        "' is empty: name a file in Textures/ (such as metal_plate.png), or none");
        }
        if (name == "none") return {};
        // Holds the name to a relative path with forward slashes below Textures/. The dots are
        // matched anywhere, so "a..b.png" is refused along with "../b.png".
        if (name.size() > kMaxName || name[0] == '/' || name.find('\\') != std::string::npos ||
            name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
            source.Fail("property '" + p->name + "': '" + name + "' is not a file name under Textures/");
        }
        CheckTextureExists(source, name);
        return name;
    }

    void CheckTextureExists(const TSource& source, const std::string& name) const {
        // With no directory given the check is off, and names are held only to the form tested in
        // Texture.
        if (options_.texturesDir.empty()) return;
        std::error_code error;
        // The error_code overload reports a failed lookup as "not a regular file" instead of
        // throwing, so it ends in the same message as a missing texture.
        if (!std::filesystem::is_regular_file(std::filesystem::path(options_.texturesDir) / name, error)) {
            source.Fail("texture '" + name + "' is not in " + options_.texturesDir +
                        " (content/README.md lists the textures)");
        }
    }

    static std::string FormatNumber(double value) {
        char text[32];
        // %g keeps six significant digits and drops trailing zeros: 10000 prints as 10000 and
        // 1.0e6 as 1e+06.
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

    // ---- objects ----------------------------------------------------------

    void CompileObject(const TSource& source) {
        const TMapObject& object = *source.object;
        // Names are checked before anything is built from them, because they are copied into the
        // scene's lights, helpers and shapes.
        if (object.name.size() > kMaxName) source.Fail("the name is longer than 255 bytes");
        if (object.name.find('\0') != std::string::npos) source.Fail("the name holds a zero byte");
        const TRole role = RoleOf(object.name);
        const bool isLight = object.className == "light";
        // The class decides on a light and the name on the other roles. A point of class light
        // named START is therefore a light and gives no start.
        if (isLight && object.kind != TMapObjectKind::Point) source.Fail("a light must be a point object");

        switch (object.kind) {
            case TMapObjectKind::Point:
                if (isLight) {
                    AddLight(source);
                } else if (role == TRole::End || role == TRole::Sound) {
                    source.Fail(role == TRole::End ? "an END zone must be a rectangle or a circle"
                                                   : "a SOUND zone must be a circle");
                } else if (role == TRole::None) {
                    source.Fail(
                        "a point must be a light (class 'light') or a marker named VANTO, START..., "
                        "MAGNET..., BHOLE... or CP...");
                } else {
                    AddPointMarker(source, role);
                }
                break;
            case TMapObjectKind::Rectangle:
                if (role == TRole::End) {
                    AddEndBox(source);
                } else if (role == TRole::Sound) {
                    source.Fail("a SOUND zone must be a circle");
                } else {
                    // END and SOUND have been dealt with above, so the warning here is for
                    // rectangles named like a start, a magnet, a black hole or a checkpoint. They
                    // still become walls.
                    WarnMarkerNamedOutline(source, role);
                    AddOutline(source, true);
                }
                break;
            case TMapObjectKind::Ellipse:
                if (role == TRole::End) {
                    AddEndCircle(source);
                } else if (role == TRole::Sound) {
                    AddSoundCircle(source);
                } else {
                    source.Fail("an ellipse must be an END or SOUND zone; draw outlines as polygons or polylines");
                }
                break;
            case TMapObjectKind::Polygon:
                // Polygons have no zone form, so even one named END becomes a wall, with the
                // warning to tell the mapper.
                WarnMarkerNamedOutline(source, role);
                AddOutline(source, true);
                break;
            case TMapObjectKind::Polyline:
                WarnMarkerNamedOutline(source, role);
                AddOutline(source, false);
                break;
            // Unsupported kinds stop the compile instead of being skipped, since a wall lost
            // without a word would change how the level plays.
            case TMapObjectKind::Text:
            case TMapObjectKind::Tile:
            case TMapObjectKind::Template:
            case TMapObjectKind::Capsule:
                source.Fail(std::string("unknown object kind: a ") + MapObjectKindName(object.kind) +
                            " cannot be compiled (use polygons, polylines, rectangles, circles and points" +
                            (object.kind == TMapObjectKind::Template ? "; detach the template" : "") + ")");
        }
    }

    void WarnMarkerNamedOutline(const TSource& source, TRole role) {
        if (role == TRole::None) return;
        Warn(source.Describe() +
             ": an outline named like a marker is a wall; markers are points, END zones "
             "rectangles or circles");
    }

    // ---- outlines ---------------------------------------------------------

    struct TOutlineLook {
        // The look is filled in by ReadLook and the three sizes by AddOutline, which falls back on
        // the same constants.
        TMaterialLook material;
        float depth = kBlockDepth;
        float width = kStripWidth;
        float textureScale = kTextureScale;
    };

    // Of two properties that exclude each other, the one set nearer the
    // object wins; set side by side they are a mistake.
    static const TMapProperty* Nearer(const TSource& source, const TMapProperty* a, int aLevel, const TMapProperty* b,
                                      int bLevel, const char* why) {
        // With one or neither set there is no conflict, and the result may be null. A lower level
        // is nearer: scroll_y on the object (0) beats scroll_x on its layer (1), while both on the
        // object fail with `why`.
        if (!a || !b) return a ? a : b;
        if (aLevel == bLevel) source.Fail(why);
        return aLevel < bLevel ? a : b;
    }

    // Gathers the material from the properties, with the defaults depending on what is being
    // drawn. `inherited` covers every lookup here, so a caller passing false gets a look chosen by
    // the object alone.
    TMaterialLook ReadLook(const TSource& source, bool inherited, const std::string& defaultTexture,
                           float defaultScrollX) const {
        int textureLevel = 0, opacityLevel = 0, reflectionLevel = 0;
        // The pointers are kept beside the names read from them, because the rules below depend on
        // whether and where a property was set, not just on its value.
        const TMapProperty* texture = Find(source, "texture", inherited, &textureLevel);
        const TMapProperty* opacity = Find(source, "opacity", inherited, &opacityLevel);
        const TMapProperty* reflection = Find(source, "reflection", inherited, &reflectionLevel);
        TMaterialLook look;
        look.texture = Texture(source, texture, defaultTexture);
        look.opacity = Texture(source, opacity, "");
        look.reflection = Texture(source, reflection, "");
        // A reflection is drawn alone: it and the other maps exclude each other.
        if (!look.reflection.empty()) {
            const char* why = "a reflection map is drawn alone: leave out texture and opacity (or set texture to none)";
            // Only a texture that was named competes with the reflection. The default does not, so
            // a reflection set by itself simply displaces metal_plate.png, and neither does a
            // texture set to none.
            const bool textureSet = texture && !look.texture.empty();
            const bool opacitySet = !look.opacity.empty();
            // The reflection has to beat both rivals. Set on the object over a layer's texture it
            // wins (0 against 1) and the others are cleared. Set on the layer under an object's
            // opacity map it loses and is dropped, leaving texture and opacity as read.
            const bool reflectionWins =
                (!textureSet ||
                 Nearer(source, reflection, reflectionLevel, texture, textureLevel, why) == reflection) &&
                (!opacitySet || Nearer(source, reflection, reflectionLevel, opacity, opacityLevel, why) == reflection);
            if (reflectionWins) {
                look.texture.clear();
                look.opacity.clear();
            } else {
                look.reflection.clear();
            }
        }
        look.colour = Colour(source, Find(source, "colour", inherited));
        look.twoSided = Flag(source, Find(source, "two_sided", inherited), false);

        int xLevel = 0, yLevel = 0;
        const TMapProperty* scrollX = Find(source, "scroll_x", inherited, &xLevel);
        const TMapProperty* scrollY = Find(source, "scroll_y", inherited, &yLevel);
        const TMapProperty* scroll = Nearer(source, scrollX, xLevel, scrollY, yLevel,
                                            "a texture scrolls along one axis: set scroll_x or scroll_y, not both");
        // A deadly block's default lava flows slowly unless its look is chosen.
        const double speed = Number(source, scroll, texture ? 0.0 : defaultScrollX);
        // Negative speeds scroll the other way, so the limit applies to the size of the number.
        if (std::fabs(speed) > 1000.0) source.Fail("scroll speeds are at most 1000 texture repeats a second");
        if (speed != 0.0) {
            // When neither property is set, both pointers are null and compare equal. The second
            // test sends that case, a default scroll, to the X axis.
            look.scrollAxis = scroll == scrollY && scrollY ? 'Y' : 'X';
            look.scrollSpeed = static_cast<float>(speed);
        }
        return look;
    }

    // Makes two things from one outline: the spline that the collision checks use, and the meshes
    // that are drawn. A closed outline is a solid block unless it is hollow; a hollow or open one
    // is drawn as a strip along its line.
    void AddOutline(const TSource& source, bool closed) {
        const TMapObject& object = *source.object;
        CheckObjectProperties(source, kOutlineProperties);
        std::vector<TVec2> plane = object.MapPoints();
        // Converted before OutlineProblem judges them, so two points that become equal in single
        // precision are judged as equal.
        for (TVec2& point : plane) point = PlanePoint(point);
        const std::string problem = OutlineProblem(plane, closed);
        if (!problem.empty()) source.Fail(problem);

        const bool deadly = BeginsWith(object.name, "DEATH");
        // An open outline never asks for hollow, since it is a strip anyway. The property is
        // inherited even by deadly outlines, as it concerns form and not look.
        const bool hollow = closed && Flag(source, Find(source, "hollow", true), false);
        const bool block = closed && !hollow;
        TOutlineLook look;
        // A layer's or the map's look never reaches a deadly outline: it
        // keeps looking dangerous unless the object itself says otherwise.
        look.material =
            ReadLook(source, !deadly, deadly ? (block ? "lava.png" : "hazard_stripes.png") : "metal_plate.png",
                     deadly && block ? 0.04f : 0.0f);
        // Recorded after the look is settled, so a texture displaced by a reflection is not
        // counted as worn.
        NoteTexture(source, look.material.texture, deadly);
        // Unlike the material, the sizes are inherited by deadly outlines as well: a depth set on
        // the map reaches every outline that does not override it.
        look.depth = static_cast<float>(PositiveNumber(source, Find(source, "depth", true), kBlockDepth, 10000.0));
        look.width = static_cast<float>(PositiveNumber(source, Find(source, "width", true), kStripWidth, 1000.0));
        look.textureScale =
            static_cast<float>(PositiveNumber(source, Find(source, "texture_scale", true), kTextureScale, 1.0e6));

        // Must come before the block branch, which moves `plane` away.
        AddSpline(source, plane, closed);
        TOutlineMeshes meshes;
        if (block) {
            // The block is centred on the plane of play: a depth of 40 runs from -20 to 20.
            const TExtrusion extrusion{-look.depth * 0.5f, look.depth * 0.5f, look.textureScale};
            if (!BuildBlock(plane, extrusion, meshes)) source.Fail("the outline cannot be cut into triangles");
            // Kept for CheckPlayable, which tests starts against solid blocks. Strips are left out
            // because the space they enclose is open to the ball.
            blocks_.push_back({source, std::move(plane)});
        } else {
            // However small the depth, the strip's back stays at least 2 units behind its front,
            // so its sides do not collapse or turn inside out.
            const TExtrusion extrusion{kStripFront, std::max(look.depth * 0.5f, kStripFront + 2.0f), look.textureScale};
            BuildStrip(plane, closed, look.width, extrusion, meshes);
        }
        AddMeshes(meshes, MeshName(object), look.material);
    }

    // The id tells apart outlines that share a name or have none. Cutting the name at 200 bytes
    // leaves room for the id and for endings such as " bottom".
    static std::string MeshName(const TMapObject& object) {
        std::string name = object.name.empty() ? std::string("outline") : object.name.substr(0, 200);
        return name + " #" + std::to_string(object.id);
    }

    void AddSpline(const TSource& source, const std::vector<TVec2>& plane, bool closed) {
        const std::string& name = source.object->name;
        // emplace leaves an existing entry alone, so `found` gives the old shape's index or the
        // one the shape pushed below will get. Unnamed outlines share one shape under the empty
        // name.
        const auto [found, added] = shapeIndexByName_.emplace(name, scene_.shapes.size());
        const size_t index = found->second;
        if (added) {
            TSceneShape shape;
            shape.name = name;
            shape.nameHash = NameHash(name);
            const TVec3f first = ScenePoint(plane.front(), 0.0f);
            // Both corners start at a real point. Starting from zero would stretch the box to the
            // origin for a shape that lies far from it.
            shape.vecA = shape.vecB = first;
            scene_.shapes.push_back(std::move(shape));
            // Grows in step with the shapes, and line by line with their splines below.
            // CheckPlayable uses the same two indices to name the outline behind a segment.
            splineSources_.emplace_back();
        }
        TSceneShape& shape = scene_.shapes[index];
        TSceneSpline spline;
        spline.closed = closed ? 1 : 0;
        spline.points.reserve(plane.size());
        for (const TVec2& point : plane) {
            const TVec3f p = ScenePoint(point, 0.0f);
            spline.points.push_back(p);
            // The shape's box covers all the splines added under its name, so a later outline
            // widens it. Its y stays 0, because splines lie in the plane of play.
            shape.vecA = {std::min(shape.vecA.x, p.x), 0.0f, std::min(shape.vecA.z, p.z)};
            shape.vecB = {std::max(shape.vecB.x, p.x), 0.0f, std::max(shape.vecB.z, p.z)};
            Extend(point);
        }
        shape.splines.push_back(std::move(spline));
        splineSources_[index].push_back(source);
    }

    void AddMesh(const TMeshBuilder& builder, const std::string& name, const TMaterialLook& look, TShade shade) {
        // Returning before the material lookup means that an empty part, such as a face that a
        // strip may lack, asks the table for nothing.
        if (builder.Empty()) return;
        scene_.meshes.push_back(builder.Build(name, materials_.Get(look, shade)));
    }

    void AddMeshes(const TOutlineMeshes& meshes, const std::string& name, const TMaterialLook& look) {
        // One outline gives up to four meshes because shade is part of the material: faces turned
        // different ways cannot share one mesh.
        AddMesh(meshes.front, name + " face", look, TShade::Front);
        AddMesh(meshes.top, name + " top", look, TShade::Top);
        AddMesh(meshes.side, name + " side", look, TShade::Side);
        AddMesh(meshes.bottom, name + " bottom", look, TShade::Bottom);
    }

    // ---- markers and zones -------------------------------------------------

    void AddHelper(const TSource& source, std::unique_ptr<DHelper> shape) {
        THelperRecord helper;
        // Read before the move on the next line, which leaves the local pointer empty.
        helper.kindCode = shape->KindCode();
        helper.shape = std::move(shape);
        helper.name = source.object->name;
        helper.nameHash = NameHash(helper.name);
        scene_.helpers.push_back(std::move(helper));
        // One source per helper, in the same order, so CheckPlayable can name the object behind a
        // helper by its index.
        helperSources_.push_back(source);
    }

    // A see-through picture over the zone, unless the object says marker = false.
    void AddMarkerMesh(const TSource& source, const TVec2& low, const TVec2& high, const char* picture) {
        // Only the picture is dropped. The callers have already added the helper, so a zone
        // without a marker works just the same.
        if (!Flag(source, Find(source, "marker", false), true)) return;
        TMaterialLook look;
        // The picture goes in as the opacity map with no base texture, and the colour tints it.
        // "none" leaves the zone unpicked, as marker = false does.
        look.opacity = Texture(source, Find(source, "texture", false), picture);
        if (look.opacity.empty()) return;
        look.colour = Colour(source, Find(source, "colour", false));
        TMeshBuilder quad;
        const float y = kMarkerY;
        // The corners go round from lower left, and v grows upwards with them, so the picture
        // stands upright.
        quad.AddQuad({ScenePoint(low, y), {0.0f, 0.0f}}, {ScenePoint({high.x, low.y}, y), {1.0f, 0.0f}},
                     {ScenePoint(high, y), {1.0f, 1.0f}}, {ScenePoint({low.x, high.y}, y), {0.0f, 1.0f}},
                     kTowardsViewer);
        AddMesh(quad, MeshName(*source.object) + " marker", look, TShade::Front);
        // The picture counts towards the extent as well as the point itself, so the backdrop
        // reaches behind markers at the rim of the level.
        Extend(low);
        Extend(high);
    }

    void AddPointMarker(const TSource& source, TRole role) {
        const TVec2 at = PlanePoint({source.object->x, source.object->y});
        AddHelper(source, std::make_unique<Point>(ScenePoint(at, 0.0f)));
        Extend(at);
        if (role == TRole::Magnet || role == TRole::BlackHole) {
            CheckObjectProperties(source, kMarkerProperties);
            // The radius sizes the picture alone. The helper added above is a bare point and
            // carries no reach, so changing the property does not change the field.
            const double radius = PositiveNumber(source, Find(source, "radius", false), kFieldRadius, 100000.0);
            AddMarkerMesh(source, at - TVec2(radius, radius), at + TVec2(radius, radius),
                          role == TRole::Magnet ? "magnet.png" : "black_hole.png");
        } else {
            // Starts and checkpoints take no properties, so an empty list makes each one set on
            // them a warning.
            CheckObjectProperties(source, {});
        }
    }

    void AddEndBox(const TSource& source) {
        const TMapObject& object = *source.object;
        CheckObjectProperties(source, kMarkerProperties);
        // A Box is given by two corners and has no angle, so any turn, however small, is refused
        // instead of being ignored.
        if (object.rotation != 0.0) source.Fail("an END rectangle cannot be rotated (end boxes are upright)");
        if (!(object.width > 0.0) || !(object.height > 0.0)) source.Fail("the END rectangle has no size");
        // Map y grows downwards, so the lower edge is y + height. For x 10, y 20, width 30, height
        // 40 the corners become (10, -60) and (40, -20), with `a` below and left of `b`.
        const TVec2 a = PlanePoint({object.x, object.y + object.height});  // lower left
        const TVec2 b = PlanePoint({object.x + object.width, object.y});   // upper right
        AddHelper(source, std::make_unique<Box>(ScenePoint(a, -kZoneHalfDepth), ScenePoint(b, kZoneHalfDepth)));
        AddMarkerMesh(source, a, b, "end_zone.png");
    }

    // Centre and radius of a circle object.
    std::pair<TVec2, double> Circle(const TSource& source) const {
        const TMapObject& object = *source.object;
        const double size = std::max(object.width, object.height);
        if (!(size > 0.0)) source.Fail("the circle has no size");
        // The slack is 1 percent of the larger side: 100 by 99.5 passes, 100 by 98 does not.
        if (std::fabs(object.width - object.height) > kCircleTolerance * size) {
            source.Fail("zones are circles: make the ellipse's width and height equal");
        }
        // The middle is given in the object's own frame and ToMap places it on the map, after
        // which it is flipped like any other point.
        const TVec2 centre = PlanePoint(object.ToMap({object.width * 0.5, object.height * 0.5}));
        // A quarter of the sum is half the mean diameter: 100 by 99 gives 49.75, so the slack is
        // shared between the two sides.
        return {centre, (object.width + object.height) * 0.25};
    }

    void AddEndCircle(const TSource& source) {
        CheckObjectProperties(source, kMarkerProperties);
        const auto [centre, radius] = Circle(source);
        // As long as an END box is deep, so round and square zones reach equally far through the
        // plane.
        AddHelper(source, std::make_unique<Cylinder>(ScenePoint(centre, kZoneHalfDepth), 2.0f * kZoneHalfDepth,
                                                     static_cast<float>(radius)));
        AddMarkerMesh(source, centre - TVec2(radius, radius), centre + TVec2(radius, radius), "end_zone.png");
    }

    void AddSoundCircle(const TSource& source) {
        CheckObjectProperties(source, kMarkerProperties);
        CheckSoundNumber(source);
        const auto [centre, radius] = Circle(source);
        AddHelper(source, std::make_unique<Sphere>(ScenePoint(centre, 0.0f), static_cast<float>(radius)));
        AddMarkerMesh(source, centre - TVec2(radius, radius), centre + TVec2(radius, radius), "sound_zone.png");
    }

    // The game reads the number after "SOUND" (none is 0) as the zone
    // sound's place in effects/effects.m3u; anything else plays nothing.
    void CheckSoundNumber(const TSource& source) {
        // Drops the five letters of SOUND. The name is known to begin with them, because only
        // objects with that role get here.
        const std::string rest = source.object->name.substr(5);
        // Nine digits stop at 999999999, which fits even a 32-bit long, so std::stol below cannot
        // overflow.
        const bool digits = !rest.empty() && rest.size() <= 9 &&
                            std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!rest.empty() && !digits) {
            Warn(source.Describe() + ": '" + rest +
                 "' after SOUND is not a sound number (0 or more, up to 9 digits); the zone would be silent");
            return;
        }
        const long number = rest.empty() ? 0 : std::stol(rest);
        // A negative count means that the list is unknown and turns the check off. With a count of
        // 4, numbers 0 to 3 pass.
        if (options_.zoneSoundCount >= 0 && number >= options_.zoneSoundCount) {
            Warn(source.Describe() + ": sound number " + std::to_string(number) + " is not in effects/effects.m3u (0 to " +
                 std::to_string(options_.zoneSoundCount - 1) + "); the zone would be silent");
        }
    }

    // ---- lights -----------------------------------------------------------

    void AddLight(const TSource& source) {
        CheckObjectProperties(source, kLightProperties);
        // Tested before the light is built, so the 256th light of the map is the one named in the
        // message.
        if (scene_.lights.size() >= 255) source.Fail("a level holds at most 255 lights");
        TSceneLight light;
        light.name = source.object->name;
        light.nameHash = NameHash(light.name);
        std::string kind = "point";
        if (const TMapProperty* p = Find(source, "kind", false)) {
            if (p->type != "string") source.Fail("property 'kind' must be point or directional");
            kind = p->text;
        }
        const std::array<uint8_t, 3> colour = Colour(source, Find(source, "colour", false));
        for (size_t i = 0; i < 3; ++i) light.colour[i] = colour[i] * (1.0f / 255.0f);
        const double intensity = Number(source, Find(source, "intensity", false), 1.0);
        if (intensity < 0.0 || intensity > 2.55) source.Fail("property 'intensity' must be from 0 to 2.55");
        // Stored in whole hundredths: 0.333 becomes 33 steps and then 0.33. The upper limit of
        // 2.55 makes 255 steps.
        light.intensity = static_cast<float>(std::lround(intensity * 100.0)) * 0.01f;

        const TVec2 at = PlanePoint({source.object->x, source.object->y});
        if (kind == "point") {
            light.kind = TSceneLight::kPointKind;
            const double y = Number(source, Find(source, "y", false), 0.0);
            // This y is the distance from the plane of play, not the height on the map, which
            // comes from the object's place.
            if (std::fabs(y) > 1.0e6) source.Fail("property 'y' is out of range");
            light.position = ScenePoint(at, static_cast<float>(y));
            light.attenuationStart =
                static_cast<float>(Number(source, Find(source, "attenuation_start", false), kLightAttenuationStart));
            light.attenuationEnd =
                static_cast<float>(Number(source, Find(source, "attenuation_end", false), kLightAttenuationEnd));
            // Compared after narrowing to float, so two distances that differ only beyond single
            // precision are refused as equal. The negated form also catches a NaN.
            if (!(light.attenuationStart >= 0.0f) || !(light.attenuationEnd > light.attenuationStart)) {
                source.Fail("a point light needs 0 <= attenuation_start < attenuation_end");
            }
            // A directional light has no place in the level, so only point lights widen the
            // extent.
            Extend(at);
        } else if (kind == "directional") {
            // Shining from `angle` degrees off straight up, clockwise: 90 is from the right.
            light.kind = 'D';
            // The position of this kind holds a direction. An angle of 0 gives (0, 0, 1), which is
            // up, and 90 gives (1, 0, 0) up to rounding, which is the right.
            const float angle = static_cast<float>(Number(source, Find(source, "angle", false), 0.0)) * kDegrees;
            light.position = {std::sin(angle), 0.0f, std::cos(angle)};
        } else {
            source.Fail("property 'kind' must be point or directional, not '" + kind + "'");
        }
        scene_.lights.push_back(std::move(light));
    }

    // ---- backdrop ---------------------------------------------------------

    void Extend(const TVec2& point) {
        // The first point becomes both corners, so a level drawn far from the origin does not get
        // a backdrop stretching back to it.
        if (!hasExtent_) {
            low_ = high_ = point;
            hasExtent_ = true;
            return;
        }
        low_ = {std::min(low_.x, point.x), std::min(low_.y, point.y)};
        high_ = {std::max(high_.x, point.x), std::max(high_.y, point.y)};
    }

    void AddBackdrop() {
        TMapObject holder;
        holder.properties = map_.properties;
        const TSource source{nullptr, &holder};

        TMaterialLook look;
        look.texture = Texture(source, Find(source, "backdrop", false), "backdrop_nebula.png");
        if (look.texture.empty()) return;
        // Recorded with emplace, so an outline already noted for the same texture keeps its place
        // in the warning.
        safeTextures_.emplace(look.texture, "the backdrop");
        look.colour = Colour(source, Find(source, "backdrop_colour", false));
        const TMapProperty* scrollX = Find(source, "backdrop_scroll_x", false);
        const TMapProperty* scrollY = Find(source, "backdrop_scroll_y", false);
        // Stricter than for outlines: both properties sit on the map, so neither is nearer, and
        // setting one of them to 0 does not resolve the clash.
        if (scrollX && scrollY) source.Fail("the backdrop scrolls along one axis: set backdrop_scroll_x or _y");
        const double speed = Number(source, scrollY ? scrollY : scrollX, 0.0);
        if (speed != 0.0) {
            look.scrollAxis = scrollY ? 'Y' : 'X';
            look.scrollSpeed = static_cast<float>(speed);
        }
        const float depth =
            static_cast<float>(PositiveNumber(source, Find(source, "backdrop_depth", false), kBackdropDepth, 4000.0));
        const float scale =
            static_cast<float>(PositiveNumber(source, Find(source, "backdrop_scale", false), kBackdropScale, 1.0e6));

        // Wide enough that a camera anywhere over the level, 700 units in
        // front of the plane with a 45 degree view on a wide screen, sees
        // the backdrop to its edges.
        const double margin = 1.5 * (700.0 + depth);
        // Without any object that extends the level there is no corner to measure from, so the
        // origin serves as one.
        if (!hasExtent_) Extend({0.0, 0.0});
        // With a backdrop_depth of 300 the margin is 1500, so a level from 0 to 200 across gets a
        // backdrop from -1500 to 1700.
        const TVec2 low = low_ - TVec2(margin, margin);
        const TVec2 high = high_ + TVec2(margin, margin);
        TMeshBuilder quad;
        quad.AddQuad(PlanarVertex(low, depth, scale), PlanarVertex({high.x, low.y}, depth, scale),
                     PlanarVertex(high, depth, scale), PlanarVertex({low.x, high.y}, depth, scale), kTowardsViewer);
        AddMesh(quad, "backdrop", look, TShade::Front);
    }

    // ---- the look of danger ------------------------------------------------

    // Which textures deadly and safe outlines wear, for the rule that a
    // deadly look is never worn by anything safe.
    void NoteTexture(const TSource& source, const std::string& texture, bool deadly) {
        // Untextured outlines have no picture to share, so two set to none do not set off the
        // warning.
        if (texture.empty()) return;
        // The first outline wearing it is named; describing every one would
        // cost a string per outline.
        std::map<std::string, std::string>& wearers = deadly ? deadlyTextures_ : safeTextures_;
        if (wearers.find(texture) == wearers.end()) wearers.emplace(texture, source.Describe());
    }

    void WarnDangerLookShared() {
        // Runs over the finished records, so it does not matter which outline came first. A shared
        // texture gives one warning, naming the first wearer on either side.
        for (const auto& [texture, deadly] : deadlyTextures_) {
            const auto safe = safeTextures_.find(texture);
            if (safe == safeTextures_.end()) continue;
            Warn(deadly + ": the deadly outline wears '" + texture + "', which " + safe->second +
                 " also wears; a deadly look must be its own (content/README.md, \"The look of danger\")");
        }
    }

    // ---- playability ------------------------------------------------------

    void CheckPlayable() {
        // Taken from a default player so that the tests below follow the ball's size if it
        // changes.
        const double ballRadius = TPlayer().radius;
        std::vector<size_t> starts;
        std::vector<size_t> ends;
        // Roles are read again from the names, as the helpers do not store them. A map may hold
        // several starts, and each is tested on its own.
        for (size_t i = 0; i < scene_.helpers.size(); ++i) {
            const TRole role = RoleOf(scene_.helpers[i].name);
            if (role == TRole::Start) starts.push_back(i);
            if (role == TRole::End) ends.push_back(i);
        }
        // No outline is an error and stops here, while a missing start or end only warns and
        // leaves a level that still loads.
        if (scene_.shapes.empty()) {
            throw TLevelError(
                "the map has no outline: draw walls as polygons, polylines or rectangles in an object layer "
                "(tile and image layers are not compiled), or the ball falls for ever");
        }
        if (starts.empty()) Warn("no start point (a point named VANTO or START...): the ball starts at (0, 0)");
        if (ends.empty()) Warn("no end zone (a rectangle or circle named END...): the level cannot be finished");

        for (const size_t s : starts) {
            const TSource& start = helperSources_[s];
            const TVec2 at(scene_.helpers[s].shape->Position());

            for (const size_t e : ends) {
                const THelperRecord& end = scene_.helpers[e];
                // The game's own test, so the two can never disagree.
                TLevel probe;
                // The casts rest on AddEndBox and AddEndCircle being the places where END helpers
                // are made. A third shape for END zones would need its own branch here.
                if (end.kindCode == kHelperBox) {
                    probe.AddEndZone(static_cast<const Box&>(*end.shape), "");
                } else {
                    probe.AddEndZone(static_cast<const Cylinder&>(*end.shape), "");
                }
                if (probe.TestEndZones(at, ballRadius)) {
                    start.Fail("the start point lies in the end zone of " + helperSources_[e].Describe() +
                               ": the level would end as soon as it starts");
                }
            }

            TCollisionBody ball;
            ball.position = at;
            ball.kind = kCollideDisc;
            ForEachLevelSegment(scene_, [&](const TLevelSegment& segment) {
                TVec2 contact;
                // One ball serves both tests, so its radius is set afresh before each. Deadly
                // lines are tested with kStartClearance added, ordinary walls with the bare radius
                // below, where merely standing close is allowed.
                ball.radius = ballRadius + kStartClearance;
                if (segment.deadly && SegmentReached(ball, segment.a, segment.b, contact)) {
                    start.Fail("the start point is within reach of the DEATH outline " +
                               splineSources_[segment.shapeIndex][segment.splineIndex].Describe() +
                               ": the ball would die at once (keep it " + FormatNumber(ballRadius + kStartClearance) +
                               " units away)");
                }
                // The game's own reach test with the ball's radius: a ball
                // that overlaps a wall strikes it in the first step.
                ball.radius = ballRadius;
                if (!segment.deadly && SegmentReached(ball, segment.a, segment.b, contact)) {
                    start.Fail("the ball at the start point overlaps the outline " +
                               splineSources_[segment.shapeIndex][segment.splineIndex].Describe() +
                               ": it would strike it at once (keep the start " + FormatNumber(ballRadius) +
                               " units or more away)");
                }
                return true;
            });

            // The segment tests see only edges within reach. A start deep inside a large block
            // touches none of them, so it takes a point-in-polygon test to find it.
            for (const auto& [block, outline] : blocks_) {
                if (PointInPolygon(at, outline)) {
                    start.Fail("the start point lies inside the solid block " + block.Describe() +
                               ": the ball would be walled in (set hollow on an outline that encloses the play area)");
                }
            }
        }
    }

    const TTiledMap& map_;
    const TCompileOptions& options_;
    TScene scene_;
    TMaterialTable materials_;
    std::vector<std::string> warnings_;
    std::vector<TSource> helperSources_;               // parallel to the scene's helpers
    std::vector<std::vector<TSource>> splineSources_;  // per shape, per spline
    std::unordered_map<std::string, size_t> shapeIndexByName_;  // outlines of one name share a shape
    // Solid blocks only, each with its outline in the plane, for the test of start points.
    std::vector<std::pair<TSource, std::vector<TVec2>>> blocks_;
    std::map<std::string, std::string> deadlyTextures_;  // texture -> the first deadly outline wearing it
    std::map<std::string, std::string> safeTextures_;    // texture -> the first safe outline (or backdrop)
    // Until this is set, low_ and high_ hold no corner of the level and must not be read.
    bool hasExtent_ = false;
    TVec2 low_;
    TVec2 high_;
};

}  // namespace

TCompiledLevel CompileLevel(const TTiledMap& map, const TCompileOptions& options) {
    return TLevelCompiler(map, options).Run();
}

// Returns false with `error` set on any failure, and leaves `error` untouched on success. New
// warnings are appended, so one list can serve several maps.
bool CompileLevelFile(const std::string& mapPath, const std::string& outputPath, const TCompileOptions& options,
                      std::string& error, std::vector<std::string>& warnings) {
    TCompiledLevel level;
    try {
        level = CompileLevel(ReadTiledMap(mapPath), options);
    } catch (const TLevelError& failure) {
        error = mapPath + ": " + failure.what();
        return false;
    } catch (const std::exception& failure) {
        // Nothing in a map should get here; say so rather than crash.
        error = mapPath + ": cannot compile the level (" + failure.what() + ")";
        return false;
    }
    // Handed over before anything is stored, so the caller has them even when a later step fails.
    for (const std::string& warning : level.warnings) warnings.push_back(mapPath + ": " + warning);

    std::string bytes;
    std::string problem;
    // Encoding into memory first means that a scene that cannot be stored fails before any folder
    // or file is touched.
    if (!EncodeScene(level.scene, bytes, &problem)) {
        error = mapPath + ": the level cannot be stored: " + problem;
        return false;
    }
    std::error_code fsError;
    const std::filesystem::path parent = std::filesystem::path(outputPath).parent_path();
    // The result is not looked at here: if the folder could not be made, the write below fails and
    // reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, fsError);

    // Written beside the target and read back before it takes the target's
    // place: the game never meets a level its reader would refuse.
    const std::string partial = outputPath + ".part";
    if (!WriteFileAtomically(partial, bytes)) {
        error = outputPath + ": cannot write the level file";
        return false;
    }
    TScene check;
    const int32_t result = check.Load(partial);
    const TScene& made = level.scene;
    // A clean load is not enough: the five record counts must match too, which catches records
    // lost on the way. Their contents are not compared.
    if (result != kSceneLoaded || check.materials.size() != made.materials.size() ||
        check.lights.size() != made.lights.size() || check.helpers.size() != made.helpers.size() ||
        check.shapes.size() != made.shapes.size() || check.meshes.size() != made.meshes.size()) {
        // Only the side file is removed, so a level already at the output path stays as it was.
        std::filesystem::remove(partial, fsError);
        error = outputPath + ": the written level does not read back as the game reads it: " +
                (result == kSceneLoaded ? "its records differ" : SceneResultReason(result));
        return false;
    }
    // The side file lies in the target's own folder, so this is a plain rename and not a copy
    // between drives.
    std::filesystem::rename(partial, outputPath, fsError);
    if (fsError) {
        std::filesystem::remove(partial, fsError);
        error = outputPath + ": cannot write the level file";
        return false;
    }
    return true;
}
