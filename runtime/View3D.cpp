/*
 * Draws simple 3D shapes inside a control by projecting them on the CPU and sending flat triangles
 * to SDL. Shapes are kept in a list, and the index returned on adding one is the handle for moving
 * or hiding it. on_draw() turns the visible shapes into faces over a shared point list, sorts
 * these by depth and emits them in one call. The placed, view, point and vertex arrays are members
 * reused as scratch space, so their contents hold only within a draw. Wheel and drag input changes
 * just the camera, which the next draw reads.
 */
#include "runtime/View3D.h"

#include "runtime/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {
constexpr float ORBIT_PER_PIXEL = 0.01f; // radians of orbit per design pixel dragged
constexpr float ZOOM_PER_STEP = 0.9f; // distance factor per wheel step in
} // namespace

View3D::View3D()
    : View3D("view3d")
{
}

View3D::View3D(std::string name)
    : Control(std::move(name))
{
    set_size({ 640, 480 });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);
}

View3D::~View3D() = default;

// Ambient is clamped to 0..1 because lit() uses the remainder, 1 - ambient, as the share of direct
// light.
void View3D::set_light(Vec3 direction, Color color, float ambient)
{
    m_light_direction = direction;
    m_light_color = color;
    m_ambient = std::clamp(ambient, 0.f, 1.f);
}

// Shapes are not removed singly, so an index stays valid until clear(); after that the numbering
// starts again at 0.
size_t View3D::add_mesh(Mesh3D mesh, Color color)
{
    Shape shape;
    shape.mesh = std::move(mesh);
    shape.color = color;
    m_shapes.push_back(std::move(shape));
    return m_shapes.size() - 1;
}

size_t View3D::add_sphere(Vec3 center, float radius, Color color) { return add_mesh(Mesh3D::sphere(center, radius), color); }

size_t View3D::add_cylinder(Vec3 from, Vec3 to, float radius, Color color)
{
    return add_mesh(Mesh3D::cylinder(from, to, radius), color);
}

// Lines share the index space of the meshes and can be hidden, but add_line_face() reads only
// their end points, so set_shape_transform() does not move them.
size_t View3D::add_line(Vec3 from, Vec3 to, float width, Color color)
{
    Shape shape;
    shape.is_line = true;
    shape.from = from;
    shape.to = to;
    shape.width = width;
    shape.color = color;
    m_shapes.push_back(std::move(shape));
    return m_shapes.size() - 1;
}

void View3D::clear() { m_shapes.clear(); }

// Replaces the whole placement instead of adding to the one before. An index out of range is
// ignored.
void View3D::set_shape_transform(size_t index, Vec3 position, Vec3 axis, float angle, float length_scale)
{
    if (index >= m_shapes.size())
        return;
    Shape& shape = m_shapes[index];
    shape.placed = true;
    shape.position = position;
    const float length = axis.length();
    // turn() needs a unit axis; a zero axis falls back to y rather than dividing by zero.
    shape.axis = length > 0 ? axis * (1 / length) : Vec3 { 0, 1, 0 };
    shape.angle = angle;
    shape.length_scale = length_scale;
}

void View3D::set_shape_visible(size_t index, bool visible)
{
    if (index < m_shapes.size())
        m_shapes[index].visible = visible;
}

namespace {

// v turned by `angle` about the unit axis k (Rodrigues' formula).
Vec3 turn(Vec3 v, Vec3 k, float c, float s) { return v * c + k.cross(v) * s + k * (k.dot(v) * (1 - c)); }

} // namespace

// Stretches the mesh along its own y, turns it, then moves it, in that order, so the stretch
// follows the shape's length however it is turned. The result goes into m_placed_positions and
// m_placed_normals, which the next placed shape overwrites.
void View3D::place(const Shape& shape)
{
    const Mesh3D& mesh = shape.mesh;
    const float c = std::cos(shape.angle);
    const float s = std::sin(shape.angle);
    const float scale = shape.length_scale;
    m_placed_positions.resize(mesh.positions.size());
    m_placed_normals.resize(mesh.normals.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3 p = mesh.positions[i];
        m_placed_positions[i] = shape.position + turn({ p.x, p.y * scale, p.z }, shape.axis, c, s);
    }
    for (size_t i = 0; i < mesh.normals.size(); ++i) {
        // Normals stretch by the inverse of the scale.
        const Vec3 n = mesh.normals[i];
        // With a scale of 2, the normal (0.6, 0.8, 0) becomes (0.6, 0.4, 0) and then about (0.83,
        // 0.55, 0). A scale of 0 has no inverse, so the normal is kept.
        const Vec3 scaled = scale != 0 ? Vec3 { n.x, n.y / scale, n.z }.normalized() : n;
        m_placed_normals[i] = turn(scaled, shape.axis, c, s);
    }
}

// Expects a unit normal. The light direction points the way the light travels, hence the minus
// sign. Ambient 0.25 and diffuse 0.5 give k = 0.625, so a channel of 200 under full light becomes
// 125; alpha passes through unchanged.
Color View3D::lit(Color base, Vec3 normal) const
{
    float diffuse = std::max(0.f, normal.dot(-m_light_direction.normalized()));
    float k = m_ambient + (1 - m_ambient) * diffuse;
    auto channel = [k](uint8_t c, uint8_t light) { return uint8_t(std::clamp(c * k * light / 255.f, 0.f, 255.f)); };
    return { channel(base.r, m_light_color.r), channel(base.g, m_light_color.g), channel(base.b, m_light_color.b), base.a };
}

// Normals are looked up with the same indices as positions, so a mesh needs one normal per
// position.
void View3D::add_mesh_faces(const Shape& shape, Vec2 viewport, Vec3 eye)
{
    const Mesh3D& mesh = shape.mesh;
    if (shape.placed)
        place(shape);
    const std::vector<Vec3>& positions = shape.placed ? m_placed_positions : mesh.positions;
    const std::vector<Vec3>& normals = shape.placed ? m_placed_normals : mesh.normals;
    m_view_positions.resize(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        m_view_positions[i] = m_camera.to_view(positions[i]);
    float near = m_camera.near_plane();
    // An incomplete triangle at the end is left out: 7 indices give two triangles.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        const Vec3 &a = m_view_positions[ia], &b = m_view_positions[ib], &c = m_view_positions[ic];
        if (a.z < near || b.z < near || c.z < near)
            continue; // behind or too close: dropped rather than clipped
        // Turned away from the camera: the shape's own outside points elsewhere.
        Vec3 centre = (positions[ia] + positions[ib] + positions[ic]) * (1 / 3.f);
        // Facing is judged by the averaged vertex normals, not by winding, so the order of a
        // triangle's indices does not matter.
        Vec3 normal = (normals[ia] + normals[ib] + normals[ic]).normalized();
        if (normal.dot(eye - centre) <= 0)
            continue;
        Face face;
        face.depth = (a.z + b.z + c.z) / 3;
        // Faces refer to their points by offset, which survives both the growth of m_points and
        // the sorting of m_faces.
        face.first = uint32_t(m_points.size());
        face.count = 3;
        for (uint32_t i : { ia, ib, ic })
            m_points.push_back({ m_camera.project(m_view_positions[i], viewport), lit(shape.color, normals[i]) });
        m_faces.push_back(face);
    }
}

// Turns a line into a screen-space quad, so its width stays the same at any distance from the
// camera.
void View3D::add_line_face(const Shape& shape, Vec2 viewport)
{
    Vec3 a = m_camera.to_view(shape.from), b = m_camera.to_view(shape.to);
    float near = m_camera.near_plane();
    if (a.z < near && b.z < near)
        return;
    // Cut at the near plane.
    if (a.z < near)
        a = a + (b - a) * ((near - a.z) / (b.z - a.z));
    // At most one end is in front of the near plane here, so the divisor cannot be zero. For the
    // mirrored case above, near 0.1 with a.z = -0.9 and b.z = 1.1 gives 0.5, the midpoint.
    if (b.z < near)
        b = b + (a - b) * ((near - b.z) / (a.z - b.z));
    Vec2 pa = m_camera.project(a, viewport), pb = m_camera.project(b, viewport);
    Vec2 along = pb - pa;
    float length = along.length();
    // A line seen end on projects to a single point and has no direction to widen across.
    if (length <= 0)
        return;
    // Half the width at right angles to the line: (10, 0) with width 4 gives (0, 2).
    Vec2 across = Vec2 { -along.y, along.x } * (shape.width / 2 / length);
    Face face;
    face.depth = (a.z + b.z) / 2;
    face.first = uint32_t(m_points.size());
    face.count = 4;
    for (Vec2 p : { pa + across, pb + across, pb - across, pa - across })
        m_points.push_back({ p, shape.color });
    m_faces.push_back(face);
}

void View3D::on_draw(Canvas& canvas)
{
    Rect box { 0, 0, size().x, size().y };
    // Must be matched by the pop_clip() at the end, so an early return must not be added in
    // between.
    canvas.push_clip(canvas.transform(), box);
    if (m_background.a > 0)
        canvas.fill_rect(box, m_background);
    m_points.clear();
    m_faces.clear();
    Vec3 eye = m_camera.position();
    for (const Shape& shape : m_shapes) {
        if (!shape.visible)
            continue;
        if (shape.is_line)
            add_line_face(shape, size());
        else
            add_mesh_faces(shape, size(), eye);
    }
    // No depth buffer is used, so far faces are painted first and nearer ones cover them. The
    // stable sort keeps faces of equal depth in the order the shapes were added, which stops them
    // from swapping between frames.
    std::stable_sort(m_faces.begin(), m_faces.end(), [](const Face& x, const Face& y) { return x.depth > y.depth; });
    m_drawn = m_faces.size();

    // The geometry goes straight to SDL, so the canvas transform and opacity have to be applied by
    // hand.
    const Transform2D& transform = canvas.transform();
    float opacity = canvas.opacity();
    m_vertices.clear();
    m_indices.clear();
    for (const Face& face : m_faces) {
        int base = int(m_vertices.size());
        for (uint32_t i = 0; i < face.count; ++i) {
            const Point& p = m_points[face.first + i];
            Vec2 q = transform.apply(p.at);
            SDL_Color c { p.color.r, p.color.g, p.color.b, uint8_t(p.color.a * opacity) };
            m_vertices.push_back(SDL_Vertex { { q.x, q.y }, c, { 0, 0 } });
        }
        // Indices count from the face's own first vertex: a quad after one triangle has base 3 and
        // gives 3, 4, 5 and 3, 5, 6.
        m_indices.insert(m_indices.end(), { base, base + 1, base + 2 });
        if (face.count == 4)
            m_indices.insert(m_indices.end(), { base, base + 2, base + 3 });
    }
    if (!m_vertices.empty()) {
        SDL_SetRenderDrawBlendMode(canvas.renderer(), SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(canvas.renderer(), nullptr, m_vertices.data(), int(m_vertices.size()), m_indices.data(),
            int(m_indices.size()));
    }
    canvas.pop_clip();
}

// Returns true for input it uses. A drag belongs to the pointer that pressed last; moves and
// releases of others are left alone.
bool View3D::on_gui_input(const InputEvent& event)
{
    if (!m_interactive)
        return false;
    if (event.type == InputType::MOUSE_WHEEL) {
        // Powers make steps add up evenly: two steps in give 0.81, and one step out gives about
        // 1.11.
        if (event.delta.y != 0)
            m_camera.zoom(std::pow(ZOOM_PER_STEP, event.delta.y));
        return true;
    }
    if (!event.is_pointer())
        return false;
    // The mouse is -1 here and -2 stands for no drag, so mouse moves without a press match
    // nothing.
    int64_t pointer = event.is_touch() ? event.finger : -1;
    if (event.is_press()) {
        m_drag_pointer = pointer;
        m_drag_last = event.position;
        return true;
    }
    if (pointer != m_drag_pointer)
        return false;
    if (event.is_release()) {
        m_drag_pointer = -2;
        return true;
    }
    Vec2 moved = event.position - m_drag_last;
    m_drag_last = event.position;
    // Dragging 100 pixels to the right passes -1 radian as the first angle.
    m_camera.orbit(-moved.x * ORBIT_PER_PIXEL, moved.y * ORBIT_PER_PIXEL);
    return true;
}

} // namespace tlw
