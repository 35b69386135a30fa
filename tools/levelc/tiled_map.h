// A map drawn in the Tiled editor, as far as the level compiler reads it:
// the object layers with their objects and the custom properties of the
// map, the layers and the objects. Read from Tiled's JSON map format (.tmj).
// Coordinates stay Tiled's: pixels, x to the right, y downwards.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/vector_math.h"
#include "shell/text_lines.h"

// Bad input for the level compiler; the text names the layer and the object
// where it can ("layer 'Walls', object 12: ...").
// A map the compiler cannot make a level of. Its text names layers and
// objects as the map does, with their control bytes escaped: the text
// travels as a C string (what()), which a NUL in a name would end before
// its reason.
class TLevelError : public std::runtime_error {
public:
    explicit TLevelError(const std::string& what) : std::runtime_error(Printable(what)) {}
};

// One custom property. Tiled types: string, int, float, bool, color, file,
// object, class; `text` holds string, color and file values, `number` int,
// float and object values.
struct TMapProperty {
    std::string name;
    std::string type;
    std::string text;
    double number = 0.0;
    bool flag = false;
};

// Properties in the order they were first set, found by name in constant
// time: a map may carry many thousands, and every object looks up a dozen.
class TPropertySet {
public:
    // The property called `name`, or null.
    const TMapProperty* Find(const std::string& name) const;
    // Adds `property`, replacing one of the same name in its place.
    void Set(const TMapProperty& property);

    const std::vector<TMapProperty>& All() const { return properties_; }

private:
    std::vector<TMapProperty> properties_;
    std::unordered_map<std::string, size_t> indexByName_;
};

enum class TMapObjectKind {
    Rectangle,
    Ellipse,
    Point,
    Polygon,
    Polyline,
    Text,      // never compiled
    Tile,      // never compiled
    Template,  // an object still linked to a template file: never compiled
    Capsule,   // never compiled
};

const char* MapObjectKindName(TMapObjectKind kind);

struct TMapObject {
    uint64_t id = 0;
    std::string name;
    std::string className;  // Tiled's "class" (1.9 and later) or "type" (before)
    TMapObjectKind kind = TMapObjectKind::Rectangle;
    // Position (top-left corner of rectangles and ellipses), size, and the
    // clockwise rotation in degrees about the position, as Tiled stores them;
    // the layer's offset is already added.
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0;
    std::vector<TVec2> points;  // polygon and polyline points, relative to (x, y)
    TPropertySet properties;

    // The polygon's or polyline's points (or the rectangle's corners) in map
    // coordinates, rotation applied.
    std::vector<TVec2> MapPoints() const;
    // A point of the object's own frame (relative to x, y) in map coordinates.
    TVec2 ToMap(const TVec2& local) const;
};

// An object layer. Layers inside group layers are listed flat, named
// "Group/Layer", with the groups' offsets added and the groups' properties
// as defaults under their own.
struct TMapLayer {
    uint64_t id = 0;
    std::string name;
    TPropertySet properties;
    std::vector<TMapObject> objects;
};

struct TTiledMap {
    TPropertySet properties;
    std::vector<TMapLayer> layers;
    // Tile and image layers that hold something: the compiler ignores them
    // and says so.
    std::vector<std::string> ignoredLayers;
};

// Parses the text of a .tmj file. Throws TLevelError for text that is not
// JSON, for a document that is not a Tiled map, and for objects or
// properties of the wrong shape, naming the layer and object.
TTiledMap ParseTiledMap(const std::string& json);

// Reads and parses a .tmj file; throws TLevelError when it cannot be read.
TTiledMap ReadTiledMap(const std::string& path);

// Where an object sits, for messages: "layer 'Walls', object 12 ('DEATH1')".
std::string DescribeObject(const TMapLayer& layer, const TMapObject& object);
