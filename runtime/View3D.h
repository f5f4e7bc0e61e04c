#pragma once
// View3D: a small 3D scene shown inside a 2D control: spheres, cylinders and
// lines in colours, seen through a perspective Camera3D that orbits a target
// (drag to orbit and wheel to zoom when interactive), lit by one directional
// light with an ambient share. Faces are shaded per vertex, those turned away
// from the camera are dropped, and the rest are drawn far to near (painter's
// order by each face's mean depth), so nearer shapes cover farther ones.
// Everything is clipped to the control's rectangle.
//
// Cost per frame: every vertex is transformed and lit, the faces sorted and
// drawn in one SDL_RenderGeometry call. A sphere of the default detail is
// about 400 triangles.

#include "runtime/Camera3D.h"
#include "runtime/Control.h"
#include "runtime/Mesh3D.h"

#include <vector>

struct SDL_Vertex;

namespace tlw {

class View3D : public Control {
public:
    View3D();
    explicit View3D(std::string name);
    ~View3D() override;

    Camera3D& camera() { return m_camera; }
    const Camera3D& camera() const { return m_camera; }

    // `direction` is the way the light travels (towards the scene).
    void set_light(Vec3 direction, Color color = { 255, 255, 255, 255 }, float ambient = 0.3f);
    // Filled behind the scene; a transparent colour leaves what lies below.
    void set_background(Color color) { m_background = color; }
    // Drag orbits the camera and the wheel zooms.
    void set_interactive(bool interactive) { m_interactive = interactive; }

    // Shapes, in world units; the returned index is the shape's place in the scene.
    size_t add_mesh(Mesh3D mesh, Color color);
    size_t add_sphere(Vec3 center, float radius, Color color);
    size_t add_cylinder(Vec3 from, Vec3 to, float radius, Color color);
    // A line `width` design pixels wide whatever its distance (unlit).
    size_t add_line(Vec3 from, Vec3 to, float width, Color color);
    void clear();
    size_t shape_count() const { return m_shapes.size(); }

    // Places a shape each frame without rebuilding it: its mesh as built is
    // stretched by `length_scale` along y, turned by `angle` radians about
    // the unit `axis`, then moved by `position`. Lines keep their ends.
    void set_shape_transform(size_t index, Vec3 position, Vec3 axis = { 0, 1, 0 }, float angle = 0,
        float length_scale = 1);
    // A hidden shape is not drawn. Out-of-range indices are ignored.
    void set_shape_visible(size_t index, bool visible);
    bool shape_visible(size_t index) const { return index < m_shapes.size() && m_shapes[index].visible; }
    // Faces drawn by the last frame (lines count as one each).
    size_t drawn_faces() const { return m_drawn; }

protected:
    bool on_gui_input(const InputEvent& event) override;
    void on_draw(Canvas& canvas) override;

private:
    struct Shape {
        Mesh3D mesh;
        Color color;
        bool is_line = false;
        Vec3 from, to;
        float width = 0;
        bool visible = true;
        bool placed = false; // the placement below applies
        Vec3 position;
        Vec3 axis { 0, 1, 0 };
        float angle = 0;
        float length_scale = 1;
    };
    struct Face {
        float depth = 0;
        uint32_t first = 0; // into m_points
        uint32_t count = 0; // 3 for a triangle, 4 for a line's quad
    };
    struct Point {
        Vec2 at;
        Color color;
    };

    void add_mesh_faces(const Shape& shape, Vec2 viewport, Vec3 eye);
    void place(const Shape& shape);
    void add_line_face(const Shape& shape, Vec2 viewport);
    Color lit(Color base, Vec3 normal) const;

    Camera3D m_camera;
    Vec3 m_light_direction { -0.4f, -0.8f, -0.5f };
    Color m_light_color { 255, 255, 255, 255 };
    float m_ambient = 0.3f;
    Color m_background { 0, 0, 0, 0 };
    bool m_interactive = false;
    std::vector<Shape> m_shapes;

    int64_t m_drag_pointer = -2;
    Vec2 m_drag_last;

    // Reused each frame.
    std::vector<Vec3> m_view_positions;
    std::vector<Vec3> m_placed_positions;
    std::vector<Vec3> m_placed_normals;
    std::vector<Point> m_points;
    std::vector<Face> m_faces;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    size_t m_drawn = 0;
};

} // namespace tlw
