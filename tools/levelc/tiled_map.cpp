/*
 * Turns the JSON text of a Tiled map into a flat TTiledMap. ParseTiledMap checks the document's
 * outer shape, then ParseLayers walks the layer tree depth first, handing summed offsets and
 * inherited properties down and appending to the one result. A single TParseContext travels with
 * the walk and holds the current layer and object, so whichever helper finds bad input can name
 * the place. It therefore has to be updated before the fields of a layer or object are read. Bad
 * input leaves as a TLevelError, so a caller gets a complete map or none.
 */
#include "tools/levelc/tiled_map.h"

#include <cmath>
#include <optional>
#include <nlohmann/json.hpp>

#include "shell/input_file.h"

using json = nlohmann::json;

namespace {

// Beyond this a coordinate loses whole units in the level file's floats.
constexpr double kMaxCoordinate = 1.0e6;
// Group layers inside group layers: far more than any real map uses, and
// few enough that a crafted map cannot exhaust the stack.
constexpr int kMaxGroupDepth = 64;

// The place the walk has reached, shared by reference so that the small readers below need no
// layer or object arguments of their own.
class TParseContext {
public:
    // The full path, such as "Group/Walls"; empty while the map's own fields are read.
    std::string layer;
    // Optional rather than 0 for none, because 0 is an id that Id returns.
    std::optional<uint64_t> object;

    // With layer "Walls" and object 12 the text becomes "layer 'Walls', object 12: ..."; with
    // neither set it is `what` alone. It throws, so callers go on after it as if the check had
    // passed.
    [[noreturn]] void Fail(const std::string& what) const {
        std::string where;
        if (!layer.empty()) where = "layer '" + layer + "'";
        if (object) where += (where.empty() ? "" : ", ") + std::string("object ") + std::to_string(*object);
        throw TLevelError(where.empty() ? what : where + ": " + what);
    }
};

// A JSON null counts as a missing member, so the readers below treat both alike. The result points
// into `node` and lives only as long as the document does.
const json* Member(const json& node, const char* key) {
    const auto it = node.find(key);
    return it == node.end() || it->is_null() ? nullptr : &*it;
}

// Only a missing member gives the fallback; one of the wrong type is an error, so a damaged map is
// not quietly read as zeros.
double Number(const json& node, const char* key, double fallback, const TParseContext& context) {
    const json* value = Member(node, key);
    if (!value) return fallback;
    if (!value->is_number()) context.Fail(std::string("'") + key + "' is not a number");
    const double number = value->get<double>();
    // The limit itself passes, on both sides of zero: -1000000 is taken, 1000000.5 is not.
    if (!std::isfinite(number) || std::fabs(number) > kMaxCoordinate) {
        context.Fail(std::string("'") + key + "' is out of range (at most 1000000 in size)");
    }
    return number;
}

// A missing text and an empty one both come back empty, so callers test empty() and cannot tell
// the two apart.
std::string Text(const json& node, const char* key, const TParseContext& context) {
    const json* value = Member(node, key);
    if (!value) return {};
    if (!value->is_string()) context.Fail(std::string("'") + key + "' is not text");
    return value->get<std::string>();
}

// Only a JSON boolean is taken: 1 or "true" fails instead of counting as set.
bool Flag(const json& node, const char* key, const TParseContext& context) {
    const json* value = Member(node, key);
    if (!value) return false;
    if (!value->is_boolean()) context.Fail(std::string("'") + key + "' is not true or false");
    return value->get<bool>();
}

// Tiled's ids count from 1; any whole number from 0 is taken.
uint64_t Id(const json& node, const TParseContext& context) {
    const json* value = Member(node, "id");
    if (!value) return 0;
    // The JSON parser stores plain whole numbers without a minus sign as unsigned, so -1, 2.5 and
    // even 3.0 fail here.
    if (!value->is_number_unsigned()) context.Fail("'id' is not a whole number from 0 up");
    return value->get<uint64_t>();
}

// A coordinate once the offsets of its layer and groups are added.
double Placed(double position, double offset, const char* what, const TParseContext& context) {
    // Each part may be in range while the sum is not: 900000 plus an offset of 200000 gives
    // 1100000 and fails. Some callers want only this check and drop the result.
    const double placed = position + offset;
    if (std::fabs(placed) > kMaxCoordinate) {
        context.Fail(std::string(what) + " is out of range once the layers' offsets are added (at most 1000000 in size)");
    }
    return placed;
}

// Reads the "properties" list of the map, a layer or an object. A name that occurs twice keeps its
// first place in the order and takes the last value, because Set replaces.
TPropertySet ParseProperties(const json& node, const TParseContext& context) {
    TPropertySet set;
    const json* list = Member(node, "properties");
    if (!list) return set;
    if (!list->is_array()) context.Fail("'properties' is not a list (save the map with Tiled 1.2 or later)");
    for (const json& entry : *list) {
        if (!entry.is_object()) context.Fail("a property is not an object");
        TMapProperty property;
        property.name = Text(entry, "name", context);
        property.type = Text(entry, "type", context);
        // An entry without a type is held to the rules of a string, so a number as its value is an
        // error.
        if (property.type.empty()) property.type = "string";
        const json* value = Member(entry, "value");
        const std::string what = "property '" + property.name + "' ";
        if (property.type == "bool") {
            if (value && !value->is_boolean()) context.Fail(what + "is not true or false");
            // A property without a value gets its type's zero: false here, 0 and empty text below.
            property.flag = value && value->get<bool>();
        } else if (property.type == "int" || property.type == "float" || property.type == "object") {
            if (value && !value->is_number()) context.Fail(what + "is not a number");
            property.number = value ? value->get<double>() : 0.0;
            // Only finiteness is asked for; the coordinate limit of Number does not apply, so a
            // property may hold 5000000.
            if (!std::isfinite(property.number)) context.Fail(what + "is not a finite number");
        } else if (property.type == "string" || property.type == "color" || property.type == "file") {
            if (value && !value->is_string()) context.Fail(what + "is not text");
            property.text = value ? value->get<std::string>() : std::string();
        }
        // Class-typed properties carry nested members the compiler never reads.
        set.Set(property);
    }
    return set;
}

// A node may carry several of these markers and the first match wins, so the order matters: one
// with both "gid" and "polygon" is a tile object. A node with none of them is a rectangle, for
// which the format has no marker here.
TMapObjectKind KindOf(const json& node, const TParseContext& context) {
    if (Member(node, "template")) return TMapObjectKind::Template;
    if (Member(node, "gid")) return TMapObjectKind::Tile;
    if (Member(node, "text")) return TMapObjectKind::Text;
    if (Flag(node, "capsule", context)) return TMapObjectKind::Capsule;
    if (Flag(node, "point", context)) return TMapObjectKind::Point;
    if (Flag(node, "ellipse", context)) return TMapObjectKind::Ellipse;
    if (Member(node, "polygon")) return TMapObjectKind::Polygon;
    if (Member(node, "polyline")) return TMapObjectKind::Polyline;
    return TMapObjectKind::Rectangle;
}

TMapObject ParseObject(const json& node, double offsetX, double offsetY, TParseContext& context) {
    if (!node.is_object()) context.Fail("an object is not a JSON object");
    TMapObject object;
    object.id = Id(node, context);
    // Set as soon as the id is known, so that later errors name the object; an error in the id
    // itself names only the layer.
    context.object = object.id;
    object.name = Text(node, "name", context);
    object.className = Text(node, "class", context);
    if (object.className.empty()) object.className = Text(node, "type", context);
    object.kind = KindOf(node, context);
    // The layer offset goes into the position alone. Points and size stay relative to it, so
    // adding the offset there too would count it twice.
    object.x = Placed(Number(node, "x", 0.0, context), offsetX, "'x'", context);
    object.y = Placed(Number(node, "y", 0.0, context), offsetY, "'y'", context);
    object.width = Number(node, "width", 0.0, context);
    object.height = Number(node, "height", 0.0, context);
    object.rotation = Number(node, "rotation", 0.0, context);
    if (object.kind == TMapObjectKind::Polygon || object.kind == TMapObjectKind::Polyline) {
        // KindOf chose this kind because the member is there and not null, so at() finds it.
        const json& points = node.at(object.kind == TMapObjectKind::Polygon ? "polygon" : "polyline");
        if (!points.is_array()) context.Fail("its points are not a list");
        for (const json& point : points) {
            if (!point.is_object()) context.Fail("a point is not an object with x and y");
            object.points.emplace_back(Number(point, "x", 0.0, context), Number(point, "y", 0.0, context));
            // Called for the range check only: the stored point stays relative to the object,
            // while its sum with the position must also be in range.
            Placed(object.points.back().x, object.x, "a point's x", context);
            Placed(object.points.back().y, object.y, "a point's y", context);
        }
    }
    // The far corner has to be in range as well: x = 900000 with a width of 200000 fails although
    // each passes alone.
    Placed(object.width, object.x, "'x' + 'width'", context);
    Placed(object.height, object.y, "'y' + 'height'", context);
    object.properties = ParseProperties(node, context);
    // Cleared so that an error in the rest of the layer does not blame this object.
    context.object.reset();
    return object;
}

// Decides whether leaving out a tile layer is worth reporting; the tiles themselves are not
// interpreted.
bool HoldsTiles(const json& layer) {
    if (const json* data = Member(layer, "data")) {
        // Text data is not decoded, so any non-empty string counts as holding tiles.
        if (data->is_string()) return !data->get<std::string>().empty();
        if (data->is_array()) {
            for (const json& tile : *data) {
                // Zero is an empty cell. One other entry is enough, and an entry that is not a
                // number counts too.
                if (!tile.is_number() || tile.get<double>() != 0.0) return true;
            }
        }
    }
    // Chunks are not looked into: a non-empty list counts even if its cells are all zero.
    if (const json* chunks = Member(layer, "chunks")) return chunks->is_array() && !chunks->empty();
    return false;
}

// Calls itself for group layers. `prefix` is empty or ends in "/", and the offsets and `inherited`
// are the totals of the groups around this list. Object layers join map.layers in document order,
// whatever their depth.
void ParseLayers(const json& list, const std::string& prefix, double offsetX, double offsetY,
                 const TPropertySet& inherited, int depth, TTiledMap& map, TParseContext& context) {
    if (!list.is_array()) context.Fail("'layers' is not a list");
    for (const json& node : list) {
        if (!node.is_object()) context.Fail("a layer is not a JSON object");
        context.layer = prefix + Text(node, "name", context);
        context.object.reset();
        const std::string type = Text(node, "type", context);
        // Offsets add up on the way down: a group at 100, a layer at 20 and an object at 5 put the
        // object at 125. Placed checks the total when an object uses it.
        const double x = offsetX + Number(node, "offsetx", 0.0, context);
        const double y = offsetY + Number(node, "offsety", 0.0, context);
        // A copy, so one layer's properties do not leak to its siblings. Its own are laid over the
        // inherited ones and win under the same name.
        TPropertySet properties = inherited;
        const TPropertySet own = ParseProperties(node, context);
        for (const TMapProperty& property : own.All()) properties.Set(property);

        if (type == "objectgroup") {
            TMapLayer layer;
            layer.id = Id(node, context);
            layer.name = context.layer;
            layer.properties = properties;
            if (const json* objects = Member(node, "objects")) {
                if (!objects->is_array()) context.Fail("'objects' is not a list");
                layer.objects.reserve(objects->size());
                for (const json& object : *objects) layer.objects.push_back(ParseObject(object, x, y, context));
            }
            map.layers.push_back(std::move(layer));
        } else if (type == "group") {
            if (const json* layers = Member(node, "layers")) {
                // Lists at the top have depth 0, so 64 groups inside each other pass and a 65th
                // that has layers fails, before the recursion goes deeper.
                if (depth >= kMaxGroupDepth) {
                    context.Fail("groups are nested more than " + std::to_string(kMaxGroupDepth) + " deep");
                }
                // The joined text is a new string, so the prefix stays intact while the nested
                // call overwrites context.layer.
                ParseLayers(*layers, context.layer + "/", x, y, properties, depth + 1, map, context);
            }
        } else if (type == "tilelayer") {
            // An empty tile layer is dropped without a mention, as it loses nothing.
            if (HoldsTiles(node)) map.ignoredLayers.push_back(context.layer);
        } else if (type == "imagelayer") {
            if (!Text(node, "image", context).empty()) map.ignoredLayers.push_back(context.layer);
        } else {
            // A layer without a type ends up here too, with an empty name in the message.
            context.Fail("unknown layer type '" + type + "'");
        }
    }
}

}  // namespace

// The pointer goes into the vector, so a later Set that adds a property may leave it dangling.
const TMapProperty* TPropertySet::Find(const std::string& name) const {
    const auto found = indexByName_.find(name);
    return found == indexByName_.end() ? nullptr : &properties_[found->second];
}

void TPropertySet::Set(const TMapProperty& property) {
    // emplace changes nothing when the name is known; otherwise it records the current size, the
    // very slot push_back fills next. Setting a, b and a again leaves two entries, with the new a
    // in slot 0. Entries are not removed, so the indices stay right.
    const auto [found, added] = indexByName_.emplace(property.name, properties_.size());
    if (added) {
        properties_.push_back(property);
    } else {
        properties_[found->second] = property;
    }
}

const char* MapObjectKindName(TMapObjectKind kind) {
    switch (kind) {
        case TMapObjectKind::Rectangle:
            return "rectangle";
        case TMapObjectKind::Ellipse:
            return "ellipse";
        case TMapObjectKind::Point:
            return "point";
        case TMapObjectKind::Polygon:
            return "polygon";
        case TMapObjectKind::Polyline:
            return "polyline";
        case TMapObjectKind::Text:
            return "text object";
        case TMapObjectKind::Tile:
            return "tile object";
        case TMapObjectKind::Template:
            return "template instance";
        case TMapObjectKind::Capsule:
            return "capsule";
    }
    // Reached only by a value outside the enum, since the switch names each enumerator.
    return "object";
}

TVec2 TMapObject::ToMap(const TVec2& local) const {
    // Skips the sine and cosine, so unrotated points pick up no rounding from them.
    if (rotation == 0.0) return {x + local.x, y + local.y};
    // With y pointing down, this turns clockwise on the screen, as Tiled does.
    const double angle = rotation * (3.14159265358979323846 / 180.0);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // At 90 degrees the cosine is about 0 and the sine 1, so the local point (10, 0) lands at (x,
    // y + 10), straight below the position.
    return {x + local.x * c - local.y * s, y + local.x * s + local.y * c};
}

// Rectangle corners start at the position and run clockwise on the screen before rotation. Kinds
// other than rectangle, polygon and polyline have no points from the parser and give an empty
// list.
std::vector<TVec2> TMapObject::MapPoints() const {
    std::vector<TVec2> result;
    if (kind == TMapObjectKind::Rectangle) {
        for (const TVec2& corner : {TVec2(0, 0), TVec2(width, 0), TVec2(width, height), TVec2(0, height)}) {
            result.push_back(ToMap(corner));
        }
    } else {
        result.reserve(points.size());
        for (const TVec2& point : points) result.push_back(ToMap(point));
    }
    return result;
}

TTiledMap ParseTiledMap(const std::string& text) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        throw TLevelError(std::string("not a JSON file (") + error.what() + ")");
    } catch (const json::exception& error) {
        // Well-formed text the parser still refuses: a number beyond double range.
        throw TLevelError(std::string("the JSON cannot be read (") + error.what() + ")");
    }
    TParseContext context;
    // The test for "layers" is what lets at() below succeed. The context is still empty, so a
    // "type" that is not text fails with a message that names no layer.
    if (!document.is_object() || Text(document, "type", context) != "map" || !Member(document, "layers")) {
        throw TLevelError("not a Tiled map (save it from Tiled as a JSON map, .tmj)");
    }
    const std::string orientation = Text(document, "orientation", context);
    // A map that does not state its orientation is taken as orthogonal.
    if (!orientation.empty() && orientation != "orthogonal") {
        throw TLevelError("the map is " + orientation + "; levels are drawn on orthogonal maps");
    }
    TTiledMap map;
    map.properties = ParseProperties(document, context);
    // The map's own properties stay in map.properties; the layers start from an empty set and do
    // not inherit them.
    ParseLayers(document.at("layers"), "", 0.0, 0.0, TPropertySet(), 0, map, context);
    return map;
}

TTiledMap ReadTiledMap(const std::string& path) {
    std::string text;
    std::string problem;
    // The message carries the reason but not the path, which the caller knows.
    if (!ReadInputFile(path, TFileKind::kMap, text, &problem)) throw TLevelError("cannot read the file: " + problem);
    return ParseTiledMap(text);
}

std::string DescribeObject(const TMapLayer& layer, const TMapObject& object) {
    std::string text = "layer '" + layer.name + "', object " + std::to_string(object.id);
    // Unnamed objects are told apart by their id alone.
    if (!object.name.empty()) text += " ('" + object.name + "')";
    return text;
}
