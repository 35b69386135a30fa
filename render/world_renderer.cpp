#include "render/world_renderer.h"

#include <algorithm>

#include "gfx/gl_entry_points.h"
#include "level/level.h"
#include "sim/camera.h"
#include "sim/rope.h"

namespace {

// The multitexture calls, only ever made when `multitexture` is set.
void ActiveUnit(int unit) {
    glext::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glext::glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

void DisableUnit(bool multitexture, int unit, bool textureMatrixChanged) {
    if (multitexture) ActiveUnit(unit);
    if (textureMatrixChanged) {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

void TWorldRenderer::LoadViewTransform(const TCamera* camera) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!camera) return;
    const TCamera::TRotation& r = camera->rotation;
    glRotated(r.angle, r.x, r.y, r.z);
    const TVec3 t = camera->previousTranslation + camera->velocity * camera->interpolationFactor;
    // The translation holds the camera's depth (negative) in y; after the
    // quarter turn the plane must lie |depth| in front of the eye, so the
    // scene moves by -depth along y, not by depth.
    glTranslated(t.x, -t.y, t.z);
}

void TWorldRenderer::DrawBallAndRope(const TWorldView& view, const TPlayer& ball,
                                     const std::vector<TLightRef>& lights, double interpolation) const {
    const TVec2 ballAt = ball.position - ball.velocity * interpolation;
    if (const TRope* rope = ball.rope; rope && (rope->flying || rope->attached)) {
        const TVec2 hookAt = rope->flying ? rope->position - rope->velocity * interpolation : rope->position;
        std::vector<TVec2> points{hookAt};
        const size_t bends = rope->attached ? rope->bends.size() : (rope->bends.empty() ? 0 : rope->bends.size() - 1);
        for (size_t i = 0; i < bends; ++i) points.push_back(rope->bends[i].position);
        points.push_back(ballAt);
        DrawRope(view, points);
    }

    LoadViewTransform(view.camera);
    const size_t lightSlots = std::min<size_t>(lights.size(), view.lightCount);
    if (lightSlots > 0) glEnable(GL_LIGHTING);
    for (size_t i = 0; i < lightSlots; ++i) {
        const TSceneLight* light = lights[i].light;
        const GLenum slot = GL_LIGHT0 + static_cast<GLenum>(i);
        glEnable(slot);
        if (!light) continue;
        const GLfloat position[4] = {light->position.x, light->position.y, light->position.z,
                                     light->IsPoint() ? 1.0f : 0.0f};
        glLightfv(slot, GL_POSITION, position);
        float strength = light->intensity;
        if (light->IsPoint()) {
            const float d = lights[i].distance;
            if (d < light->attenuationStart) {
            } else if (d <= light->attenuationEnd) {
                strength *= 1.0f - (d - light->attenuationStart) / (light->attenuationEnd - light->attenuationStart);
            } else {
                strength = 0.0f;
            }
        }
        const GLfloat diffuse[4] = {strength * light->colour[0], strength * light->colour[1],
                                    strength * light->colour[2], 1.0f};
        glLightfv(slot, GL_DIFFUSE, diffuse);
        const GLfloat ambient[4] = {i == 0 ? 0.5f : 0.0f, i == 0 ? 0.5f : 0.0f, i == 0 ? 0.5f : 0.0f, 1.0f};
        glLightfv(slot, GL_AMBIENT, ambient);
    }

    LoadViewTransform(view.camera);
    glTranslated(ballAt.x, 0.0, ballAt.y);
    // Under lighting GL ignores the current colour unless colour material is
    // on; without it the ball takes GL's dim default material and shows
    // nearly black wherever no light reaches it.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, ballMesh_.positions.data());
    glNormalPointer(GL_FLOAT, 0, ballMesh_.normals.data());
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, view.ballTexture);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, ballMesh_.texCoords.data());
    glDrawArrays(GL_TRIANGLES, 0, ballMesh_.vertexCount);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    if (lightSlots > 0) {
        glDisable(GL_LIGHTING);
        for (size_t i = 0; i < lightSlots; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    }
}

void TWorldRenderer::DrawRope(const TWorldView& view, const std::vector<TVec2>& points) const {
    if (points.size() < 2) return;
    const size_t segments = points.size() - 1;
    std::vector<TVec2> halfWidths(points.size());
    std::vector<float> lengths(points.size(), 0.0f);
    TVec2 previousPerpendicular;
    for (size_t k = 0; k < segments; ++k) {
        const TVec2 d = points[k] - points[k + 1];
        lengths[k] = static_cast<float>(d.Length());
        const TVec2 perpendicular = Normalized(QuarterTurn(d, 9));
        halfWidths[k] = Normalized((perpendicular + previousPerpendicular) * 0.5) * kRopeHalfWidth;
        previousPerpendicular = perpendicular;
    }
    halfWidths[segments] = previousPerpendicular * kRopeHalfWidth;

    std::vector<float> vertices;
    std::vector<float> texCoords;
    vertices.reserve(segments * 12);
    texCoords.reserve(segments * 8);
    float t = 0.0f;
    auto corner = [&](size_t k, bool left, float v) {
        const TVec2& p = points[k];
        const TVec2& h = halfWidths[k];
        const double sign = left ? 1.0 : -1.0;
        vertices.insert(vertices.end(), {static_cast<float>(p.x + sign * h.x), 0.0f, static_cast<float>(p.y + sign * h.y)});
        texCoords.insert(texCoords.end(), {left ? 0.0f : 1.0f, v});
    };
    for (size_t k = 0; k < segments; ++k) {
        const float next = t + lengths[k] * 0.1f;
        corner(k, true, t);
        corner(k + 1, true, next);
        corner(k + 1, false, next);
        corner(k, false, t);
        t = next;
    }

    LoadViewTransform(view.camera);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, view.ropeTexture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(segments * 4));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

void TWorldRenderer::BindMap(const TWorldView& view, const TSceneMesh& mesh, const TSceneMaterial& material,
                             const TSceneTexMap& map) const {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    if (view.anisotropic) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, view.anisotropy);
    if (material.scrollAxis == 'X' || material.scrollAxis == 'Y') {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        if (material.scrollAxis == 'X') glTranslatef(material.scrollOffset, 0.0f, 0.0f);
        else glTranslatef(0.0f, material.scrollOffset, 0.0f);
        glMatrixMode(GL_MODELVIEW);
    }
    if (map.uvSet < mesh.uvSets.size()) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, mesh.uvSets[map.uvSet].coords.data());
    }
}

void TWorldRenderer::DrawMesh(const TWorldView& view, const TSceneMesh& mesh, const TSceneMaterial& material,
                              bool transparentPass) const {
    glColor3ub(material.colour[0], material.colour[1], material.colour[2]);
    if (material.twoSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.positions.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());

    const bool scrolls = material.scrollAxis == 'X' || material.scrollAxis == 'Y';
    const TSceneTexMap* base = material.MapInSlot(kMapBase);
    bool unit0 = false;
    bool unit1 = false;
    bool sphereMap = false;
    auto onUnit = [&](int unit, const TSceneTexMap* map, GLint envMode) {
        if (!map) return;
        if (view.multitexture) ActiveUnit(unit);
        BindMap(view, mesh, material, *map);
        if (envMode != 0) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
        (unit == 0 ? unit0 : unit1) = true;
    };

    if (!transparentPass) {
        switch (material.mapMask) {
            case 1:
                onUnit(0, base, 0);
                break;
            case 5:
                onUnit(0, base, 0);
                // Without a second unit the base map alone is drawn.
                if (view.multitexture) onUnit(1, material.MapInSlot(kMapSecond), 0);
                break;
            case 32:
                if (const TSceneTexMap* reflection = material.MapInSlot(kMapReflection)) {
                    glEnable(GL_TEXTURE_2D);
                    glBindTexture(GL_TEXTURE_2D, reflection->texture);
                    if (view.anisotropic) {
                        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, view.anisotropy);
                    }
                    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
                    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
                    glEnable(GL_TEXTURE_GEN_S);
                    glEnable(GL_TEXTURE_GEN_T);
                    sphereMap = true;
                }
                break;
            default:
                break;
        }
    } else {
        switch (material.mapMask) {
            case 8:
                onUnit(0, material.MapInSlot(kMapOpacity), 0);
                break;
            case 9:
                onUnit(0, material.MapInSlot(kMapOpacity), 0);
                // Without a second unit the opacity map alone is drawn.
                if (view.multitexture) onUnit(1, base, GL_REPLACE);
                break;
            default:
                break;
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.VertexCount()));

    if (unit1) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        DisableUnit(true, 1, scrolls);
    }
    if (unit0) DisableUnit(view.multitexture, 0, scrolls);
    if (sphereMap) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_2D);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void TWorldRenderer::DrawLevel(const TWorldView& view, const TLevel& level, bool showOutlines) const {
    const TScene& scene = level.scene;
    LoadViewTransform(view.camera);
    glDisable(GL_TEXTURE_2D);

    if (showOutlines) {
        glLineWidth(1.0f);
        for (const TSceneShape& shape : scene.shapes) {
            if (shape.IsDeadly()) glColor3f(0.75f, 0.0f, 0.0f);
            else glColor3f(1.0f, 0.0f, 0.5f);
            for (const TSceneSpline& spline : shape.splines) {
                glBegin(spline.closed ? GL_LINE_LOOP : GL_LINE_STRIP);
                for (const TVec3f& p : spline.points) glVertex3f(p.x, p.y, p.z);
                glEnd();
            }
        }
    }

    glColor3f(1.0f, 1.0f, 1.0f);
    for (const TSceneMesh& mesh : scene.meshes) {
        if (mesh.transparent || mesh.materialIndex >= scene.materials.size()) continue;
        DrawMesh(view, mesh, scene.materials[mesh.materialIndex], false);
    }

    glDepthMask(GL_FALSE);
    for (const TTransparentMesh& entry : scene.transparentOrder) {
        if (entry.meshIndex < 0 || static_cast<size_t>(entry.meshIndex) >= scene.meshes.size()) continue;
        const TSceneMesh& mesh = scene.meshes[entry.meshIndex];
        if (mesh.materialIndex >= scene.materials.size()) continue;
        DrawMesh(view, mesh, scene.materials[mesh.materialIndex], true);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_CULL_FACE);
}

void TWorldRenderer::DrawAimCursor(const TWorldView& view, float x, float y, TTextureHandle cursor) const {
    LoadViewTransform(view.camera);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, cursor);
    const float h = kCursorHalfSize;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x - h, 0.0f, y - h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(x + h, 0.0f, y - h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(x + h, 0.0f, y + h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(x - h, 0.0f, y + h);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}
