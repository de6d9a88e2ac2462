// The percussion map control and dialog: linking drums to staff positions with the mouse, the sounds heard with
// Shift, the pages per staff size, and what the caller gets back after Default, Load template, OK and Cancel.
#include "Source/UI/Dialogs/DrumSetDlg.h"

#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/Playback/MidiNotePlayer.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingMidiDevice.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Screenshots.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace drum_set_dlg_test {

using namespace nv;
using nvtest::ModalAnswerer;
using Table = std::array<unsigned char, CDrumSet::kEntries>;

class TemplateUserFolder {
public:
    TemplateUserFolder() { QDir().mkpath(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    nvtest::CScopedEnv m_env{"XDG_DATA_HOME", m_dir.path().toUtf8().constData()};
};

// Counts the control's change notifications and what they carry.
class CountingDrumSetDlg : public CDrumSetDlg {
public:
    void OnDrumStaticChanged(NMHDR* pNMHDR, LRESULT* pResult) override {
        ++changes;
        lastId = pNMHDR ? pNMHDR->idFrom : 0;
        lastCode = pNMHDR ? pNMHDR->code : 0;
        CDrumSetDlg::OnDrumStaticChanged(pNMHDR, pResult);
    }
    int changes = 0;
    unsigned lastId = 0;
    unsigned lastCode = 0;
};

// Where the pointer goes for a drum's name and for a staff position (the dialog's area, bottom at 388).
QPoint Name(int pitch) {
    return pitch <= 59 ? QPoint(408, 379 - 15 * (pitch - 35)) : QPoint(52, 357 - 15 * (pitch - 60));
}
QPoint Position(int j) {
    return QPoint(250, 380 - 15 * j);
}
const QPoint kEmpty(130, 5);

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// Press at from, move through the points, release at the last one.
void Drag(QWidget* widget, QPoint from, std::vector<QPoint> through, Qt::KeyboardModifiers modifiers = {}) {
    Send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (QPoint at : through)
        Send(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
    Send(widget, QEvent::MouseButtonRelease, through.empty() ? from : through.back(), Qt::LeftButton, Qt::NoButton,
         modifiers);
}

void RightClick(QWidget* widget, QPoint at) {
    Send(widget, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Send(widget, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

Table Working(const CDrumStatic& control) {
    Table table{};
    control.GetNotes(table.data());
    return table;
}

Table TableOf(const CDrumSet& set, int kind) {
    Table table{};
    set.GetTable(kind, table.data());
    return table;
}

int Count(const Table& table, int pitch) {
    return static_cast<int>(std::count(table.begin(), table.end(), pitch));
}

// The darkest grey within two pixels of the point.
int DarkestNear(const QImage& image, QPoint at) {
    int darkest = 255;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            darkest = std::min(darkest, qGray(image.pixel(at.x() + dx, at.y() + dy)));
    return darkest;
}

void Press(QWidget* shown, QDialogButtonBox::StandardButton button) {
    shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
}

// A map whose every table differs from the default one: each position holds its own pitch.
CDrumSet Marked(int offset) {
    CDrumSet set;
    for (int kind = 1; kind <= CDrumSet::kTables; ++kind) {
        Table table{};
        for (int j = 0; j < CDrumSet::kEntries; ++j)
            table[j] = static_cast<unsigned char>(35 + (j + kind + offset) % 47);
        set.SetTable(kind, table.data());
    }
    return set;
}

class DrumSetDlgTest : public ::testing::Test {
protected:
    DrumSetDlgTest() { nvtest::EnsureApplication(); }
    TemplateUserFolder m_folder;
};

TEST_F(DrumSetDlgTest, DraggingLinksEachDrumToOnePositionAndRightClickUnlinks) {
    CountingDrumSetDlg dialog;
    dialog.m_nNumLines = 5;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        auto* control = shown->findChild<NVQtPaintFrame*>("drumStatic");
        ASSERT_NE(control, nullptr);
        CDrumStatic& drums = dialog.m_DrumStatic;

        Drag(control, Name(38), {Position(13), Position(12)});
        EXPECT_EQ(Working(drums)[12], 38);
        EXPECT_EQ(Count(Working(drums), 38), 1) << "a drum stands at one position";
        EXPECT_EQ(dialog.changes, 1);
        EXPECT_EQ(dialog.lastId, 1088u);
        EXPECT_EQ(dialog.lastCode, 1u);
        // The link is drawn from the position's right anchor to the name's.
        EXPECT_LT(DarkestNear(control->grab().toImage(), QPoint((291 + 358) / 2, (200 + 334) / 2)), 160);

        Drag(control, Name(38), {Position(14)});
        EXPECT_EQ(Working(drums)[14], 38);
        EXPECT_EQ(Working(drums)[12], 0) << "the drum left its old position";

        // From a position to a name links alike, replacing what the position held.
        Drag(control, Position(14), {Name(40)});
        EXPECT_EQ(Working(drums)[14], 40);
        EXPECT_EQ(Count(Working(drums), 38), 0);
        EXPECT_EQ(dialog.changes, 3);

        // Releases that link nothing: over a name, over empty space, and after the pointer left the target for
        // a field of the pressed kind.
        const Table before = Working(drums);
        Drag(control, Name(38), {Name(39)});
        Drag(control, Name(38), {kEmpty});
        Drag(control, Name(38), {Position(12), Name(41)});
        Drag(control, kEmpty, {Position(12)});
        EXPECT_EQ(Working(drums), before);
        EXPECT_EQ(dialog.changes, 3);

        // A right click during a drag only cancels it.
        Send(control, QEvent::MouseButtonPress, Name(38), Qt::LeftButton, Qt::LeftButton);
        Send(control, QEvent::MouseMove, Position(12), Qt::NoButton, Qt::LeftButton);
        Send(control, QEvent::MouseButtonPress, Position(12), Qt::RightButton, Qt::LeftButton | Qt::RightButton);
        Send(control, QEvent::MouseButtonRelease, Position(12), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(Working(drums), before);
        EXPECT_EQ(dialog.changes, 3);

        RightClick(control, Name(40));
        EXPECT_EQ(Working(drums), before) << "a right click on a name does nothing";
        EXPECT_EQ(dialog.changes, 3);
        RightClick(control, Position(14));
        EXPECT_EQ(Working(drums)[14], 0);
        EXPECT_EQ(dialog.changes, 4);
        Press(shown, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(answerer.AllAnswered());
}

TEST_F(DrumSetDlgTest, TheStaffIsDrawnForItsNumberOfLines) {
    // The fields of the staff's own lines and spaces are wide, the others start right of the ledger column.
    const struct {
        int lines;
        int firstOwn;
        int lastOwn;
    } cases[] = {{1, 12, 12}, {2, 10, 14}, {3, 10, 14}, {4, 9, 15}, {5, 8, 16}};
    for (const auto& c : cases) {
        CDrumSet set;
        CDrumStatic control;
        control.Init(&set, c.lines);
        ASSERT_EQ(control.m_aStaffFields.GetSize(), 25);
        ASSERT_EQ(control.m_aDrumFields.GetSize(), 47);
        for (int j = 0; j < 25; ++j) {
            const bool own = j >= c.firstOwn && j <= c.lastOwn;
            EXPECT_EQ(control.m_aStaffFields[j].m_rect.left, own ? 168 : 208) << c.lines << " " << j;
            EXPECT_EQ(control.m_aStaffFields[j].m_rect.top, 373 - 15 * j);
        }
        EXPECT_EQ(Working(control), TableOf(set, c.lines));
    }

    // Painted: a 2-line staff has its two lines 60 pixels apart around the middle, where a 3-line staff has its
    // middle line; a 1-line staff its line and six ledger lines each side.
    const auto paint = [](int lines) {
        CDrumSet set;
        CDrumStatic control;
        control.Init(&set, lines);
        QImage image(CDrumStatic::kWidth, CDrumStatic::kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            CDC dc(nullptr, new QPainter(&image), nullptr); // the context owns its painter
            control.OnDraw(&dc);
        }
        return image;
    };
    const auto dark = [](const QImage& image, int y) { return qGray(image.pixel(162 + 10, y)) < 100; };
    const QImage two = paint(2);
    EXPECT_TRUE(dark(two, 170) && dark(two, 230));
    EXPECT_FALSE(dark(two, 200));
    const QImage three = paint(3);
    EXPECT_TRUE(dark(three, 200));
    const QImage one = paint(1);
    EXPECT_TRUE(dark(one, 200));
    EXPECT_FALSE(dark(one, 170)) << "ledger lines stand right of the staff's own column";
    for (int k = 1; k <= 6; ++k) {
        EXPECT_LT(qGray(one.pixel(162 + 100, 200 - 30 * k)), 100) << k;
        EXPECT_LT(qGray(one.pixel(162 + 100, 200 + 30 * k)), 100) << k;
    }
}

TEST_F(DrumSetDlgTest, ClosestAnchorsPreferTheNearestXAndAnEarlierPairOnATie) {
    CDrumField position;
    position.m_ptAnchor1 = CPoint(168, 200);
    position.m_ptAnchor2 = CPoint(291, 200);
    CDrumField right;
    right.m_ptAnchor1 = CPoint(358, 334);
    CDrumField left;
    left.m_ptAnchor1 = CPoint(102, 300);
    CPoint a;
    CPoint b;
    ASSERT_TRUE(position.GetClosestAnchors(right, a, b));
    EXPECT_EQ(a, CPoint(291, 200));
    ASSERT_TRUE(position.GetClosestAnchors(left, a, b));
    EXPECT_EQ(a, CPoint(168, 200));
    CDrumField none;
    none.m_ptAnchor1 = CPoint(-1, 5);
    EXPECT_FALSE(position.GetClosestAnchors(none, a, b));
}

TEST_F(DrumSetDlgTest, OpensOnThePageOfTheStaffSizeAndKeepsTheOtherTablesUnlessVisited) {
    const CDrumSet caller = Marked(0);
    const struct {
        int asked;
        int page;
    } pages[] = {{5, 4}, {2, 1}, {0, 0}, {9, 4}};
    for (const auto& c : pages) {
        CDrumSetDlg dialog;
        dialog.m_DrumSet = caller;
        dialog.m_nNumLines = c.asked;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            auto* tabs = shown->findChild<QTabWidget*>("tab1");
            EXPECT_EQ(tabs->currentIndex(), c.page) << c.asked;
            EXPECT_EQ(shown->findChild<NVQtPaintFrame*>("drumStatic")->parentWidget(), tabs->widget(c.page));
            EXPECT_EQ(Working(dialog.m_DrumStatic), TableOf(caller, c.page + 1));
            Press(shown, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_DrumSet, caller) << "OK without a change hands the map back as it came";
    }

    // Default then OK: only the shown size's table becomes the default one.
    {
        CDrumSetDlg dialog;
        dialog.m_DrumSet = caller;
        dialog.m_nNumLines = 3;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            shown->findChild<QPushButton*>("pushButton1")->click();
            Press(shown, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        const CDrumSet defaults;
        for (int kind = 1; kind <= 5; ++kind)
            EXPECT_EQ(TableOf(dialog.m_DrumSet, kind), TableOf(kind == 3 ? defaults : caller, kind)) << kind;
    }

    // A template loaded: only the shown table, unless another page was visited before OK.
    const CDrumSet stored = Marked(7);
    CDrumSetTemplates templates;
    templates.Load();
    templates.SetTemplate("Rock Kit", stored);
    templates.Save();
    for (bool visit : {false, true}) {
        CDrumSetDlg dialog;
        dialog.m_DrumSet = caller;
        dialog.m_nNumLines = 5;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            // The load dialog opens from the dialog's own loop, where the answerer can reach it.
            QTimer::singleShot(0, shown, [&, shown] {
                shown->findChild<QPushButton*>("pushButton2")->click();
                EXPECT_EQ(shown->findChild<QLabel*>("templateName")->text(), "Rock Kit");
                if (visit)
                    shown->findChild<QTabWidget*>("tab1")->setCurrentIndex(0);
                Press(shown, QDialogButtonBox::Ok);
            });
        });
        answerer.Handle([&](QWidget* load) {
            load->findChild<QComboBox*>("templateCombo")->setCurrentText("Rock Kit");
            Press(load, QDialogButtonBox::Ok);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        for (int kind = 1; kind <= 5; ++kind) {
            const bool fromTemplate = kind == 5 || (visit && kind == 1);
            EXPECT_EQ(TableOf(dialog.m_DrumSet, kind), TableOf(fromTemplate ? stored : caller, kind))
                << visit << " " << kind;
        }
    }

    // Cancel hands nothing back, whatever was done.
    {
        CDrumSetDlg dialog;
        dialog.m_DrumSet = caller;
        dialog.m_nNumLines = 5;
        ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            shown->findChild<QPushButton*>("pushButton1")->click();
            Drag(shown->findChild<NVQtPaintFrame*>("drumStatic"), Name(38), {Position(12)});
            Press(shown, QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_DrumSet, caller);
    }
}

TEST_F(DrumSetDlgTest, TheNameIsThatOfTheStoredTemplateEqualToTheMap) {
    const CDrumSet stored = Marked(3);
    CDrumSetTemplates templates;
    templates.Load();
    templates.SetTemplate("Jazz Kit", stored);
    templates.Save();

    CDrumSetDlg dialog;
    dialog.m_DrumSet = stored;
    dialog.m_nNumLines = 5;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        auto* name = shown->findChild<QLabel*>("templateName");
        EXPECT_EQ(name->text(), "Jazz Kit");
        EXPECT_EQ(shown->windowTitle(), "Percussion map");
        // The hint reads "Drag & drop": its "&" once went as a mnemonic, leaving "Drag  drop".
        auto* hint = shown->findChild<QLabel*>("label3");
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->text().startsWith("Drag & drop to reconnect.")) << hint->text().toStdString();
        EXPECT_EQ(hint->buddy(), nullptr) << "a buddy would take the \"&\" as a mnemonic";
        if (nvtest::ScreenshotsWanted()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
            shown->grab().save(nvtest::ScreenshotPath("drum_set_dialog"));
        }
        // After an edit the name is looked up for the edited map, which matches no template.
        Drag(shown->findChild<NVQtPaintFrame*>("drumStatic"), Name(81), {Position(0)});
        EXPECT_EQ(name->text(), "");
        // Default matches the built-in entry.
        shown->findChild<QPushButton*>("pushButton1")->click();
        EXPECT_EQ(name->text(), "<default>");
        Press(shown, QDialogButtonBox::Cancel);
    });
    dialog.DoModal();
    EXPECT_TRUE(answerer.AllAnswered());
}

// The control sounds through the preview-note player, here into the engine's recording devices.
class DrumSoundTest : public ::testing::Test {
protected:
    DrumSoundTest() {
        nvtest::EnsureApplication();
        CMidiTimerDll::LoadDLL(nullptr, nullptr);
        devices.Register();
        CProfileStore::GetApplicationProfile().WriteProfileString("Midi Devs", "OutDevNames", "Internal Playback\n");
        CMidiInstrumentManager::InstallForMidiModel();
        CMidiPlayback::GetInstance();
        CMidiInstrumentManager::GetInstance()->SetDeviceMask(0b10);
    }
    ~DrumSoundTest() override {
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance)
            playback->Stop();
        nvtest::RunPostedTasks();
        CMidiNotePlayer::Destroy();
        delete CMidiPlayback::m_pInstance;
        delete CMidiInstrumentManager::m_pInstance;
        SetMidiInstrumentManagerFactory(nullptr, nullptr);
    }
    // Note-ons and note-offs sent so far, as "on 38" or "off 38" with the velocity of note-ons.
    std::vector<std::string> Notes() {
        std::vector<std::string> out;
        for (int device = 0; device < 2; ++device)
            for (unsigned message : devices.Messages(device)) {
                const unsigned status = message & 0xF0;
                const unsigned pitch = (message >> 8) & 0x7F;
                const unsigned velocity = (message >> 16) & 0x7F;
                if (status == 0x90 && velocity > 0)
                    out.push_back("on " + std::to_string(pitch) + " " + std::to_string(velocity));
                else if (status == 0x80 || status == 0x90)
                    out.push_back("off " + std::to_string(pitch));
            }
        return out;
    }
    nvtest::CSettingsSandbox m_settings;
    TemplateUserFolder m_folder;
    nvtest::CRecordingMidiDevice devices{2};
};

TEST_F(DrumSoundTest, ShiftDraggingOverNamesSoundsEachOnceAndStopsOverNothingAndOnRelease) {
    CDrumSetDlg dialog;
    dialog.m_nNumLines = 5;
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        ASSERT_NE(CDrumStatic::m_pDrumInstrument, nullptr);
        EXPECT_TRUE(CDrumStatic::m_pDrumInstrument->GetOwnPercussion());
        CDrumStatic::m_pDrumInstrument->SetDevice(1);
        auto* control = shown->findChild<NVQtPaintFrame*>("drumStatic");
        const QPoint inside38 = Name(38) + QPoint(0, 3);
        Drag(control, Name(38), {inside38, Name(39), kEmpty, Name(40)}, Qt::ShiftModifier);
        EXPECT_EQ(dialog.m_DrumStatic.m_nPlayingNote, 0);
        Press(shown, QDialogButtonBox::Cancel);
    });
    dialog.DoModal();
    ASSERT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(Notes(), (std::vector<std::string>{"on 38 85", "off 38", "on 39 85", "off 39", "on 40 85", "off 40"}));
}

} // namespace drum_set_dlg_test
