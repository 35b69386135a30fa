// Writes scenes in the level file format ("DME") that TScene::Load reads:
// the level compiler stores its levels with it and the tests build their
// files with it. Reading what it wrote gives the same records, except that
// names keep only their bytes before a zero byte and everything the reader
// derives (map slots, scrolling, transparency, hashes, texture handles) is
// derived again.
//
// It writes whatever the format can express, including records the reader
// refuses (counts above kSceneMaxCount, a vertex count that is no multiple of
// 3, a material index or UV set out of range), so that such files can be made
// on purpose. It refuses only what the format cannot hold.
#pragma once

#include <string>

#include "level/scene.h"

// Why `scene` cannot be stored in the format, or empty when it can: more than
// 255 materials or lights, a name longer than 255 bytes, maps that do not
// match a material's map mask, a helper without a shape or of a kind the file
// has no letter for (Circle), normals or UV coordinates whose count differs
// from the positions', more than 255 UV sets.
std::string SceneWriteProblem(const TScene& scene);

// The file's bytes. False (and `bytes` untouched) when SceneWriteProblem has
// something to say; `problem`, when given, receives it.
bool EncodeScene(const TScene& scene, std::string& bytes, std::string* problem = nullptr);

// Encodes and writes the file through a temporary beside it, so a failed
// write leaves no half file. False when the scene cannot be encoded or the
// file cannot be written.
bool SaveScene(const TScene& scene, const std::string& path, std::string* problem = nullptr);
