// A scene's top-level window. It draws its own frame, forwards key and mouse input to the
// runtime's queue (tagged with the scene it came from), and shows cursors and tool tips.
#pragma once

#include <QWidget>

#include <optional>

class ChoiceList;
class Runtime;
class Scene;

class SceneWindow final : public QWidget {
public:
    // screenOrigin: the desktop position of the game screen's corner, where scene positions start.
    SceneWindow(Runtime& runtime, Scene& scene, QPoint screenOrigin = {});

    // Brings the window's size and place in line with the scene model.
    void syncGeometry();
    const Scene& scene() const { return m_scene; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointF clientOrigin() const;  // where the client area starts in the window, in pixels
    QPointF clientTwips(const QPointF& windowPos) const;
    void updateCursor(const QPointF& windowPos);
    void openChoices(const ChoiceList& list);

    Runtime& m_runtime;
    Scene& m_scene;
    const QPoint m_screenOrigin;
    std::optional<QPoint> m_dragOffset;  // set while the title bar is being dragged
    std::string m_cursorName = "-";
};

// The platform's virtual-key code for a Qt key, 0 for keys the game cannot see.
int virtualKeyCode(int qtKey);
// Shift state bits (1 Shift, 2 Ctrl, 4 Alt) from Qt's modifiers.
int shiftState(Qt::KeyboardModifiers modifiers);
