// Repaint of a 1628 x 1236 field picture carrying 500 frames while 50 of them are dragged as one
// group, against the repaint of the picture alone, both rendered into an image of the same size.
// Prints the ratio.
#include "bench/RatioReporter.h"
#include "editor/FrameCanvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 1628, kHeight = 1236;

QImage FieldPicture()
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(40, 90, 50));
    // Every second row starts 20 px further right: y = 37 gives 37 / 37 % 2 = 1, so x begins at
    // 20.
    for (int y = 0; y < kHeight; y += 37)
        for (int x = (y / 37 % 2) * 20; x < kWidth; x += 41)
            painter.fillRect(x, y, 18, 9, QColor(200, 190, 170));
    return picture;
}

// button is the one that caused the event, buttons are those held afterwards. A move therefore
// passes NoButton with LeftButton held, a release the reverse. sendEvent returns only after the
// canvas has handled the event, so the event may live on the stack.
void SendMouse(TFrameCanvas &canvas, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(canvas.mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
}

void BM_DragOverFrames(benchmark::State &state)
{
    TFrameCanvas canvas(QStringLiteral("ImgMain"));
    canvas.resize(kWidth, kHeight);
    canvas.Picture().SetPicture(FieldPicture());
    Tmyframe *grip = nullptr;
    for (int i = 0; i < 500; ++i) {
        Tmyframe *frame = Tmyframe::Create(canvas);
        frame->WriteWidth1(40 + i % 5 * 8);
        frame->WriteHeight1(20 + i % 3 * 6);
        frame->WriteFx(i % 4 == 0 ? 0 : i * 7);
        frame->IsBody = i % 10 == 0;
        frame->Hint = QStringLiteral("C%1").arg(i);
        // A grid of 25 columns and 20 rows. The last frame, i = 499, gets Left 1508 and Top 1122,
        // still inside the picture.
        frame->Left = 20 + (i % 25) * 62;
        frame->Top = 20 + (i / 25) * 58;
        // The first 50 frames share ID 1 and form the dragged group. The others get 52 to 501, so
        // none of them joins it.
        frame->CompId = i < 50 ? 1 : i + 2;
        frame->Linked = true;
        frame->Repaint();
        if (i == 0)
            grip = frame;
    }
    QPoint at = grip->BoundsRect().center();
    // Pressing on frame 0, a member of the group, starts the drag once, before the timing. The
    // loop then measures only moves and repaints.
    SendMouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    int step = 1;
    for (auto _ : state) {
        at += QPoint(step, 0);
        // The pointer swings between two neighbouring positions, so the group does not drift
        // however many iterations run.
        step = -step;
        SendMouse(canvas, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        // render paints the whole canvas at once into the image, without waiting for the event
        // loop.
        canvas.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    SendMouse(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_DragOverFrames)->Unit(benchmark::kMillisecond);

void BM_PictureOnly(benchmark::State &state)
{
    TFrameCanvas canvas(QStringLiteral("ImgMain"));
    canvas.resize(kWidth, kHeight);
    canvas.Picture().SetPicture(FieldPicture());
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        canvas.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PictureOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, whose constructor picks the platform plugin. A value set by
    // the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_DragOverFrames", "BM_PictureOnly", "drag over 500 frames / picture only");
    return 0;
}
