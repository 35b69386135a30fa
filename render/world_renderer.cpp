#include "render/world_renderer.h"

#include <algorithm>
#include <cmath>

#include "gfx/gl_entry_points.h"
#include "level/level.h"
#include "render/rope_ribbon.h"
#include "sim/camera.h"
#include "sim/rope.h"

namespace {

// Makes `unit` the target of texture and coordinate-array calls. Only ever
// called when the multitexture entry points exist.
void SelectUnit(int unit) {
    glext::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    glext::glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
}

bool Scrolls(const TSceneMaterial& material) {
    return material.scrollAxis == 'X' || material.scrollAxis == 'Y';
}

// Undoes BindMap on the selected unit.
void UnbindMap(const TSceneMaterial& material) {
    if (Scrolls(material)) {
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
    const TVec3 t = camera->ViewTranslation();
    // The translation holds the camera's depth (negative) in y; after the
    // quarter turn the plane must lie |depth| in front of the eye, so the
    // scene moves by -depth along y, not by depth.
    glTranslated(t.x, -t.y, t.z);
}

float TWorldRenderer::LightStrength(const TSceneLight& light, float distance) {
    if (!light.IsPoint() || distance < light.attenuationStart) return light.intensity;
    // A light whose fade has no width goes out at once instead of dividing by zero.
    if (distance > light.attenuationEnd || light.attenuationEnd <= light.attenuationStart) return 0.0f;
    return light.intensity *
           (1.0f - (distance - light.attenuationStart) / (light.attenuationEnd - light.attenuationStart));
}

std::vector<TVec2> TWorldRenderer::RopePoints(const TPlayer& ball, double interpolation) {
    const TRope* rope = ball.rope;
    if (!rope || !(rope->flying || rope->attached)) return {};
    const TVec2 ballAt = ball.position - ball.velocity * interpolation;
    const TVec2 hookAt = rope->flying ? rope->position - rope->velocity * interpolation : rope->position;
    std::vector<TVec2> points{hookAt};
    // A flying hook has not yet reached the newest bend.
    const size_t bends = rope->attached ? rope->bends.size() : (rope->bends.empty() ? 0 : rope->bends.size() - 1);
    for (size_t i = 0; i < bends; ++i) points.push_back(rope->bends[i].position);
    points.push_back(ballAt);
    return points;
}

void TWorldRenderer::DrawBallAndRope(const TWorldView& view, const TPlayer& ball,
                                     const std::vector<TLightRef>& lights, double interpolation) const {
    const TVec2 ballAt = ball.position - ball.velocity * interpolation;
    const std::vector<TVec2> rope = RopePoints(ball, interpolation);
    if (!rope.empty()) DrawRope(view, rope);

    // Lights are placed in the view, so they stay put in the level while the
    // camera moves.
    LoadViewTransform(view.camera);
    const size_t lightSlots = std::min<size_t>(lights.size(), view.lightCount);
    if (lightSlots > 0) glEnable(GL_LIGHTING);
    for (size_t i = 0; i < lightSlots; ++i) {
        const GLenum slot = GL_LIGHT0 + static_cast<GLenum>(i);
        glEnable(slot);
        const TSceneLight* light = lights[i].light;
        if (!light) continue;
        const GLfloat position[4] = {light->position.x, light->position.y, light->position.z,
                                     light->IsPoint() ? 1.0f : 0.0f};
        glLightfv(slot, GL_POSITION, position);
        const float f = LightStrength(*light, lights[i].distance);
        const GLfloat diffuse[4] = {f * light->colour[0], f * light->colour[1], f * light->colour[2], 1.0f};
        glLightfv(slot, GL_DIFFUSE, diffuse);
        const GLfloat a = i == 0 ? kSlot0Ambient : 0.0f;
        const GLfloat ambient[4] = {a, a, a, 1.0f};
        glLightfv(slot, GL_AMBIENT, ambient);
    }

    // Under lighting GL ignores the current colour unless colour material is
    // on; without it the ball takes GL's dim default material and shows
    // nearly black wherever no light reaches it.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawBallMesh(view, ballAt, true);
    glDisable(GL_COLOR_MATERIAL);

    if (lightSlots > 0) {
        glDisable(GL_LIGHTING);
        for (size_t i = 0; i < lightSlots; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    }
}

void TWorldRenderer::DrawBallMesh(const TWorldView& view, const TVec2& at, bool textured) const {
    LoadViewTransform(view.camera);
    glTranslated(at.x, 0.0, at.y);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, ballMesh_.positions.data());
    glNormalPointer(GL_FLOAT, 0, ballMesh_.normals.data());
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, view.ballTexture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, ballMesh_.texCoords.data());
    }
    glDrawArrays(GL_TRIANGLES, 0, ballMesh_.vertexCount);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void TWorldRenderer::DrawGhost(const TWorldView& view, const TPlayer& ball, double interpolation) const {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    const std::vector<TVec2> rope = RopePoints(ball, interpolation);
    if (!rope.empty()) DrawRope(view, rope, kGhostColour);
    glColor4f(kGhostColour.r, kGhostColour.g, kGhostColour.b, kGhostColour.a);
    // One flat colour, unlike any texture: no one takes it for the ball.
    // Only the near half: both halves blended would show the ghost twice as solid.
    const TVec2 at = ball.position - ball.velocity * interpolation;
    glEnable(GL_CULL_FACE);
    DrawBallMesh(view, at, false);
    glDisable(GL_CULL_FACE);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    const auto radius = static_cast<float>(ball.radius);
    DrawRings(view, at,
              {{radius, radius + 1.4f, TColour{0.0f, 0.1f, 0.14f, 0.8f}},
               {radius + 1.4f, radius + 2.6f, TColour{0.7f, 1.0f, 1.0f, 0.9f}}});
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

bool TWorldRenderer::WindowPointOf(const TWorldView& view, const TVec2& at, int windowHeight, int& x, int& y) const {
    LoadViewTransform(view.camera);
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The point (at.x, 0, at.y) through both matrices, column by column.
    const double point[4] = {at.x, 0.0, at.y, 1.0};
    double eye[4] = {};
    double clip[4] = {};
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) eye[row] += modelView[k * 4 + row] * point[k];
    }
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) clip[row] += projection[k * 4 + row] * eye[k];
    }
    if (clip[3] <= 0.0) return false;
    const double ndcX = clip[0] / clip[3];
    const double ndcY = clip[1] / clip[3];
    x = static_cast<int>(viewport[0] + (ndcX + 1.0) * 0.5 * viewport[2]);
    y = windowHeight - static_cast<int>(viewport[1] + (ndcY + 1.0) * 0.5 * viewport[3]);
    return true;
}

void TWorldRenderer::DrawRings(const TWorldView& view, const TVec2& at, std::initializer_list<TRing> rings) const {
    constexpr int kSegments = 32;
    LoadViewTransform(view.camera);
    glTranslated(at.x, 0.0, at.y);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const TRing& ring : rings) {
        glColor4f(ring.colour.r, ring.colour.g, ring.colour.b, ring.colour.a);
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= kSegments; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / kSegments;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            glVertex3f(ring.from * c, 0.0f, ring.from * s);
            glVertex3f(ring.to * c, 0.0f, ring.to * s);
        }
        glEnd();
    }
}

void TWorldRenderer::DrawRope(const TWorldView& view, const std::vector<TVec2>& points, const TColour& colour) const {
    const TRopeRibbon ribbon = BuildRopeRibbon(points);
    if (ribbon.QuadCount() == 0) return;

    LoadViewTransform(view.camera);
    glColor4f(colour.r, colour.g, colour.b, colour.a);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, view.ropeTexture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, ribbon.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, ribbon.texCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(ribbon.QuadCount() * 4));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

void TWorldRenderer::BindMap(const TWorldView& view, int unit, const TSceneMesh& mesh,
                             const TSceneMaterial& material, const TSceneTexMap& map, bool coordinateArray) const {
    if (view.multitexture) SelectUnit(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, map.texture);
    // The maximum anisotropy belongs to the texture object: set it once bound.
    if (view.anisotropic) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, view.anisotropy);
    if (Scrolls(material)) {
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        if (material.scrollAxis == 'X') glTranslatef(material.scrollOffset, 0.0f, 0.0f);
        else glTranslatef(0.0f, material.scrollOffset, 0.0f);
        glMatrixMode(GL_MODELVIEW);
    }
    // The scene reader refuses maps on UV sets a mesh lacks; a mesh made
    // elsewhere without them keeps the current coordinate.
    if (coordinateArray && map.uvSet < mesh.uvSets.size()) {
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

    // What the material set up, so that exactly that is undone.
    bool unit0 = false;
    bool unit1 = false;
    bool sphereMap = false;
    bool blend = false;
    const TSceneTexMap* base = material.MapInSlot(kMapBase);
    auto bind = [&](int unit, const TSceneTexMap* map) {
        if (!map) return false;
        BindMap(view, unit, mesh, material, *map, true);
        return true;
    };

    if (!transparentPass) {
        switch (material.mapMask) {
            case 1:
                unit0 = bind(0, base);
                break;
            case 5:
                unit0 = bind(0, base);
                // Without a second unit the base map alone is drawn.
                if (view.multitexture) unit1 = bind(1, material.MapInSlot(kMapSecond));
                break;
            case 32:
                if (const TSceneTexMap* reflection = material.MapInSlot(kMapReflection)) {
                    BindMap(view, 0, mesh, material, *reflection, false);
                    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
                    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
                    glEnable(GL_TEXTURE_GEN_S);
                    glEnable(GL_TEXTURE_GEN_T);
                    unit0 = true;
                    sphereMap = true;
                }
                break;
            default:  // maps this renderer does not draw: untextured
                break;
        }
    } else {
        switch (material.mapMask) {
            case 8:
            case 9:
                unit0 = bind(0, material.MapInSlot(kMapOpacity));
                // The base map gives the colour, the opacity map the alpha.
                // Without a second unit the opacity map alone is drawn.
                if (material.mapMask == 9 && view.multitexture) {
                    unit1 = bind(1, base);
                    if (unit1) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
                }
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                blend = true;
                break;
            default:
                break;
        }
    }

    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.VertexCount()));

    if (unit1) {
        SelectUnit(1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        UnbindMap(material);
    }
    // Everything after this (the cursor, the text, the menus) binds on unit 0.
    if (view.multitexture && (unit0 || unit1)) SelectUnit(0);
    if (unit0) UnbindMap(material);
    if (sphereMap) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    if (blend) glDisable(GL_BLEND);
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

    // Transparent meshes write no depth, so one drawn later is never hidden
    // by one drawn before it.
    glDepthMask(GL_FALSE);
    for (const TTransparentMesh& entry : scene.transparentOrder) {
        if (entry.meshIndex < 0 || static_cast<size_t>(entry.meshIndex) >= scene.meshes.size()) continue;
        const TSceneMesh& mesh = scene.meshes[entry.meshIndex];
        if (mesh.materialIndex >= scene.materials.size()) continue;
        DrawMesh(view, mesh, scene.materials[mesh.materialIndex], true);
    }
    glDepthMask(GL_TRUE);

    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_CULL_FACE);
}

void TWorldRenderer::DrawBallHalo(const TWorldView& view, const TPlayer& ball, double interpolation) const {
    // Radii in world units: the ball's radius is 5. In the ball's own plane:
    // the depth test hides the rings inside the ball behind its front half,
    // and walls in front of the ball hide them.
    const float inner = static_cast<float>(ball.radius);
    const float middle = inner + 1.6f;
    const float outer = middle + 1.2f;
    DrawRings(view, ball.position - ball.velocity * interpolation,
              {{inner - 0.5f, middle, TColour{0.05f, 0.05f, 0.05f, 0.85f}},
               {middle, outer, TColour{1.0f, 1.0f, 1.0f, 0.9f}}});
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
}

void TWorldRenderer::DrawDangerEdges(const TWorldView& view, const TLevel& level, const TDangerLook& look) const {
    LoadViewTransform(view.camera);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto edges = [&](float width, const TColour& colour) {
        glLineWidth(width);
        glColor4f(colour.r, colour.g, colour.b, colour.a);
        for (const TSceneShape& shape : level.scene.shapes) {
            if (!shape.IsDeadly()) continue;
            for (const TSceneSpline& spline : shape.splines) {
                glBegin(spline.closed ? GL_LINE_LOOP : GL_LINE_STRIP);
                for (const TVec3f& p : spline.points) glVertex3f(p.x, p.y, p.z);
                glEnd();
            }
        }
    };
    if (look.glow) {
        edges(7.0f, TColour{1.0f, 0.1f, 0.05f, 0.15f + 0.15f * look.pulse});
        edges(2.5f, TColour{1.0f, 0.1f, 0.05f, 0.6f + 0.4f * look.pulse});
    }
    if (look.stripes) {
        // A dark line, then light dashes over it: the 16-bit stipple of half
        // ones, each bit kDangerStripePixels / 8 pixels, turned by the shift
        // so that the dashes march along the edge.
        constexpr int kFactor = kDangerStripePixels / 8;
        edges(5.0f, TColour{0.04f, 0.04f, 0.04f, 1.0f});
        const int turn = static_cast<int>(look.stripeShift * 16.0f) & 15;
        const uint16_t pattern = static_cast<uint16_t>((0x00FFu << turn) | (0x00FFu >> (16 - turn)));
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(kFactor, pattern);
        edges(5.0f, TColour{1.0f, 0.93f, 0.35f, 1.0f});
        glDisable(GL_LINE_STIPPLE);
    }
    glLineWidth(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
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
