// A plain Qt window: an empty QWidget in a program built like the two programs. The reference
// beside which their start and their idle use of the processor are measured
// (bench/start_and_idle.sh).
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget okno;
    okno.setWindowTitle(QStringLiteral("Puste okno"));
    okno.resize(640, 480);
    okno.show();
    return app.exec();
}
