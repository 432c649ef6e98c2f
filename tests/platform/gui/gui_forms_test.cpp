// Forms, controls, timers, the application loop and message dialogs, offscreen.
#include <chrono>
#include <thread>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QImage>
#include <QProgressBar>
#include <QScreen>
#include <QWidget>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/internal/GuiPrivate.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"

namespace {

using quarvel::test::HermeticTest;

// The progress dialog's layout, as the transfer tool designs it.
class Dialog : public TForm {
 public:
  // Sets up a fixed-size dialog that stays on top and is centred on the screen, with a client area
  // of 394 by 80, a bold progress bar, a button, and a timer that starts disabled with a 20 ms
  // interval.
  explicit Dialog(TComponent* owner) : TForm(owner) {
    SetName(u"FormCopyTextures");
    SetBorderStyle(bsDialog);
    SetClientWidth(394);
    SetClientHeight(80);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    Font()->SetName(u"Tahoma");
    // A negative height is a height in pixels: the widget gets an 11-pixel font, and Size() reads
    // it back as 8.
    Font()->SetHeight(-11);
    bar = new TProgressBar(this);
    bar->SetBounds(11, 22, 374, 17);
    // TFontStyles is a set built with <<; here it holds bold only.
    bar->Font()->SetStyle(TFontStyles() << fsBold);
    button = new TButton(this);
    button->SetBounds(159, 47, 75, 25);
    button->SetCaption(UnicodeString(u"&Annuler"));
    timer = new TTimer(this);
    timer->SetEnabled(false);
    timer->SetInterval(20);
  }
  // The form passed as owner frees the bar, the button and the timer, so the test never deletes
  // them.
  TProgressBar* bar;
  TButton* button;
  TTimer* timer;
};

// Gives the Qt widget behind a control, so the tests can check what Qt actually holds.
QWidget* WidgetOf(TControl& control) {
  return control.State().widget;
}

// After Show, checks the Qt widget: it has the stay-on-top flag, no minimize or maximize buttons,
// equal minimum and maximum size, and a position centred in the primary screen's available area.
TEST(GuiFormsTest, DialogKeepsItsDesignedShape) {
  Dialog dialog(nullptr);
  dialog.Show();
  EXPECT_EQ(dialog.ClientWidth(), 394);
  EXPECT_EQ(dialog.ClientHeight(), 80);
  QWidget* const widget = WidgetOf(dialog);
  EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(widget->windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_EQ(widget->minimumSize(), widget->maximumSize());  // fixed size
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Centring uses the outer Width: in an area 1920 wide at x 0, a form 400 wide gets Left (1920 -
  // 400) / 2 = 760.
  EXPECT_EQ(dialog.Left(), screen.x() + (screen.width() - dialog.Width()) / 2);
  EXPECT_EQ(dialog.Top(), screen.y() + (screen.height() - dialog.Height()) / 2);
  EXPECT_EQ(dialog.button->Left(), 159);
  EXPECT_EQ(dialog.bar->Width(), 374);
  EXPECT_TRUE(WidgetOf(*dialog.bar)->font().bold());
  EXPECT_EQ(WidgetOf(dialog)->font().pixelSize(), 11);
  EXPECT_EQ(dialog.Font()->Size(), 8);
}

// The caption is the position as a percentage of Max: 1 of 3 reads 33%.
TEST(GuiFormsTest, ProgressBarShowsAPercentageWithinItsRange) {
  Dialog dialog(nullptr);
  TProgressBar& bar = *dialog.bar;
  EXPECT_EQ(bar.Caption(), u"0%");
  bar.SetMax(3);
  bar.SetPosition(1);
  EXPECT_EQ(bar.Caption(), u"33%");
  bar.SetPosition(10);  // clamped to the maximum
  EXPECT_EQ(bar.Position(), 3);
  EXPECT_EQ(bar.Caption(), u"100%");
  bar.SetMax(2);  // a lower maximum pulls the position along
  EXPECT_EQ(bar.Position(), 2);
  bar.SetPosition(0);
  bar.SetMax(0);  // an empty range reads 0%
  EXPECT_EQ(bar.Caption(), u"0%");
  // A negative position is raised to 0.
  bar.SetPosition(-5);
  EXPECT_EQ(bar.Position(), 0);
}

TEST(GuiFormsTest, ProgressBarPaintsItsCaptionLiterally) {
  Dialog dialog(nullptr);
  dialog.Show();
  dialog.bar->SetMax(4);
  dialog.bar->SetPosition(1);
  // The widget follows the bar's state after its refresh interval.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // The 60 ms wait is longer than the refresh interval, so the update is due by the time messages
  // are processed.
  Application->ProcessMessages();
  EXPECT_EQ(static_cast<QProgressBar*>(WidgetOf(*dialog.bar))->text(), QString("25%"));
}

// A click on the Qt widget and a call to Click() both reach OnClick with the button as sender.
// Once the button is disabled, Click() does nothing, so the count stays at 2.
TEST(GuiFormsTest, ButtonClicksOnlyWhileEnabled) {
  Dialog dialog(nullptr);
  int clicks = 0;
  dialog.button->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, dialog.button);
    ++clicks;
  };
  dialog.Show();
  static_cast<QAbstractButton*>(WidgetOf(*dialog.button))->click();
  dialog.button->Click();
  dialog.button->SetEnabled(false);
  dialog.button->Click();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(dialog.button->Enabled());
  dialog.SetEnabled(false);
  dialog.button->SetEnabled(true);
  EXPECT_TRUE(dialog.button->Enabled());  // its own state, whatever the form's
  // The caption keeps its & exactly as it was set.
  EXPECT_EQ(dialog.button->Caption(), u"&Annuler");
}

// CreateForm makes the first form the main form, and Run shows it and then loops until it closes.
// OnShow starts the timer; the first tick's Close is refused and the timer restarts; the second
// tick's Close is allowed and ends Run. That gives one show, two ticks and two queries.
TEST(GuiFormsTest, RunEndsWhenTheMainFormClosesFromItsTimer) {
  Dialog* dialog = nullptr;
  // CreateForm sets the pointer it gets by reference, so dialog is valid from here on.
  Application->CreateForm(dialog);
  ASSERT_EQ(Application->MainForm(), dialog);
  int shown = 0;
  int ticks = 0;
  int closeQueries = 0;
  dialog->OnShow = [&](TObject*) {
    ++shown;
    dialog->timer->SetEnabled(true);
  };
  dialog->timer->OnTimer = [&](TObject*) {
    // Stopping the timer first keeps it from firing again during the nested ProcessMessages calls.
    dialog->timer->SetEnabled(false);
    ++ticks;
    for (int i = 0; i < 3; ++i)
      Application->ProcessMessages();  // re-entry is harmless
    dialog->Close();
  };
  dialog->OnCloseQuery = [&](TObject*, bool& canClose) {
    ++closeQueries;
    canClose = closeQueries > 1;  // the first request is refused
    if (!canClose) dialog->timer->SetEnabled(true);
  };
  Application->Run();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(closeQueries, 2);
  EXPECT_EQ(Application->MainForm(), nullptr);  // the application's forms ended with the loop
}

// ShowModal loops until the form gets a modal result. Clicking a button that has a ModalResult
// sets that result and hides the form, so the call returns mrCancel.
TEST(GuiFormsTest, ShowModalReturnsTheButtonsResult) {
  Dialog dialog(nullptr);
  dialog.button->SetModalResult(mrCancel);
  dialog.timer->OnTimer = [&](TObject*) {
    dialog.timer->SetEnabled(false);
    dialog.button->Click();
  };
  // The timer must run before ShowModal, because the call only returns after the click.
  dialog.timer->SetEnabled(true);
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_FALSE(dialog.Visible());
}

// The saved image is the client area only, exactly 394 by 80, with no frame. Saving to an
// unreachable Windows path returns false.
TEST_F(HermeticTest, FormGrabbedAsPng) {
  Dialog dialog(nullptr);
  dialog.Show();
  const std::string file = root() + "/dialog.png";
  ASSERT_TRUE(quarvel::platform::GrabToPng(dialog, quarvel::AnsiToUnicode(Win(file))));
  const QImage image(QString::fromStdString(file));
  EXPECT_EQ(image.width(), 394);
  EXPECT_EQ(image.height(), 80);
  EXPECT_FALSE(quarvel::platform::GrabToPng(dialog, u"Q:\\nowhere\\dialog.png"));
}

// Writes a real 32 by 32 ICO file and a file holding plain text. A load that fails, from bad data
// or a missing file, leaves the icon empty.
TEST_F(HermeticTest, IconsLoadFromImageFiles) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(QString::fromStdString(root() + "/app.ico"), "ICO"));
  quarvel::test::WriteFile(root() + "/bad.ico", "nothing");
  TIcon icon;
  EXPECT_TRUE(icon.Empty());
  EXPECT_FALSE(icon.LoadFromFile(quarvel::AnsiToUnicode(Win(root() + "/bad.ico"))));
  EXPECT_FALSE(icon.LoadFromFile(quarvel::AnsiToUnicode(Win(root() + "/missing.ico"))));
  EXPECT_TRUE(icon.Empty());
  EXPECT_TRUE(icon.LoadFromFile(Win(root() + "/APP.ICO")));  // Windows lookup ignores case
  EXPECT_EQ(icon.Width(), 32);
}

// OverrideExeName replaces what ExeName reports, and an empty string brings the real name back.
TEST(GuiFormsTest, ExeNameCanBeOverridden) {
  const UnicodeString real = Application->ExeName();
  // The real name is reported as a Windows path on drive C.
  EXPECT_TRUE(real.starts_with(u"C:\\"));
  EXPECT_TRUE(real.ends_with(u"test_platform_gui"));
  quarvel::platform::OverrideExeName(u"C:\\Velumo\\CreateFileXML\\ferrymate.exe");
  EXPECT_EQ(Application->ExeName(), u"C:\\Velumo\\CreateFileXML\\ferrymate.exe");
  quarvel::platform::OverrideExeName(u"");
  EXPECT_EQ(Application->ExeName(), real);
}

// Answers queued on ScriptedDialogs are returned in order by the next dialogs. Once the queue is
// empty, each dialog answers with its default button. Every dialog shown is recorded, seven in
// this test.
TEST(GuiDialogsTest, QueuedAnswersComeFirstThenTheDefaultButton) {
  quarvel::test::ScriptedDialogs dialogs;
  const TMsgDlgButtons all = TMsgDlgButtons()
                             << mbYes << mbNo << mbCancel << mbNoToAll << mbYesToAll;
  dialogs.Queue(mrNoToAll);
  dialogs.Queue(mrYesToAll);
  // 9 is the result of the first queued answer, mrNoToAll; the next call gets 10 from mrYesToAll.
  EXPECT_EQ(MessageDlg(UnicodeString(u"Écraser ?"), mtConfirmation, all, 0), 9);
  // The AnsiString overload is recorded with the same text as the Unicode call before it.
  EXPECT_EQ(MessageDlg(AnsiString("\xC9"
                                  "craser ?"),
                       mtConfirmation, all, 0),
            10);
  // Headless, without an answer: the default button.
  struct Case {
    TMsgDlgButtons buttons;
    int expected;
  };
  // With Yes, No and Cancel the default is Yes; with Cancel and No it is No; a set with one button
  // returns that button.
  const Case cases[] = {
      {TMsgDlgButtons() << mbYes << mbNo << mbCancel, mrYes},
      {TMsgDlgButtons() << mbOK << mbCancel, mrOk},
      {TMsgDlgButtons() << mbCancel << mbNo, mrNo},
      {TMsgDlgButtons() << mbYesToAll, mrYesToAll},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageDlg(UnicodeString(u"?"), mtError, c.buttons, 0), c.expected);
  // MessageBox takes the same path. It is recorded as the seventh dialog, an error with only an OK
  // button, and returns IDOK.
  EXPECT_EQ(Application->MessageBox(u"Erreur", u"", MB_OK | MB_ICONERROR), IDOK);

  const auto& shown = dialogs.shown();
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0].text, u"Écraser ?");
  EXPECT_EQ(shown[1].text, u"Écraser ?");
  EXPECT_EQ(shown[0].type, mtConfirmation);
  EXPECT_TRUE(shown[0].buttons.Contains(mbNoToAll));
  EXPECT_EQ(shown[6].type, mtError);
  EXPECT_TRUE(shown[6].buttons == (TMsgDlgButtons() << mbOK));
}

}  // namespace
