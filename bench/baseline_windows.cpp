// The floor the toolkit sets: a bare Qt Widgets program whose three windows hold the same kinds and numbers of
// plain widgets as Varnick's main menu, gun maker and throwable maker, with no skin, carried files or definitions.
// Its first two picture buttons sit where the guns and grenades buttons do, so the harness clicks the same spots.
// What Qt itself does before a window is shown is done as Varnick has it done: the text is in the same font, the
// edit boxes of the gun maker hold its starting texts, the same fields are disabled and the same controls carry a
// tooltip. Laying out a box's text, which Qt does when the box is made, costs by the font and the characters.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <span>
#include <vector>

#include "bench/window_titles.h"
#include "ui/toolkit/fonts.h"

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QWidget* newWindow(const char* title, int width, int height) {
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(text(title));
    window->resize(width, height);
    window->move(QApplication::primaryScreen()->availableGeometry().center() - window->rect().center());
    return window;
}

QGroupBox* groupBox(QWidget* parent, int x, int y, int width, int height) {
    auto* box = new QGroupBox(text("分组设置"), parent);
    box->setGeometry(x, y, width, height);
    return box;
}

// A line edit's starting text, and whether it takes input.
struct Field {
    const char* text;
    bool enabled;
};

// Lays out label rows (a label, optionally followed by a line edit) down the given group boxes, each row 24 pixels.
class RowFiller {
public:
    explicit RowFiller(std::vector<QGroupBox*> boxes) : m_boxes(std::move(boxes)) {}

    // Adds rows of a label each, the first ones followed by the given line edits.
    void add(int labels, std::span<const Field> lineEdits) {
        for (int i = 0; i < labels; ++i) {
            QGroupBox* box = m_boxes[static_cast<std::size_t>(i) % m_boxes.size()];
            const int y = 16 + 24 * (i / static_cast<int>(m_boxes.size()));
            (new QLabel(text("参数名称") + QString::number(i), box))->setGeometry(8, y, 96, 16);
            if (i < static_cast<int>(lineEdits.size())) {
                const Field& field = lineEdits[static_cast<std::size_t>(i)];
                auto* edit = new QLineEdit(text(field.text), box);
                edit->setGeometry(112, y, 120, 16);
                edit->setEnabled(field.enabled);
            }
        }
    }

private:
    std::vector<QGroupBox*> m_boxes;
};

QPlainTextEdit* resultBox(QWidget* parent, int x, int y, int width, int height) {
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setGeometry(x, y, width, height);
    return box;
}

// A tooltip as long as a row's on a page: its path, what it does, how it is written and what an empty value does.
constexpr const char* kRowToolTip =
    "Explosions.Explosion_Radius\n"
    "爆炸的半径,以方块计;越大波及越远。\n"
    "写法:不小于 0 的整数。\n"
    "不写时:插件按默认值处理。";

// 38 widgets, as the page of the Explosions module: 1 group box, 12 labels (one of them word-wrapped), 8 check boxes
// and 11 line edits down one column; as the module is off, every row but its switch is disabled.
void openLargestPage() {
    QWidget* window = newWindow(varnick::bench::kBaselineLargestPageTitle, 558, 579);
    QGroupBox* group = groupBox(window, 0, 0, 552, 550);
    auto* summary = new QLabel(text("击中或落地时爆炸:威力、延时、伤害倍率、点燃与击退。"), group);
    summary->setWordWrap(true);
    summary->setGeometry(12, 22, 528, 20);
    for (int row = 0; row < 19; ++row) {
        const int y = 48 + 26 * row;
        if (row == 0 || (row >= 5 && row <= 11)) {
            auto* box = new QCheckBox(text("是否开启") + QString::number(row), group);
            box->setGeometry(12, y, 120, 22);
            box->setToolTip(text(kRowToolTip));
            box->setEnabled(row == 0);
            continue;
        }
        auto* label = new QLabel(text("参数名称[说明]") + QString::number(row), group);
        label->setGeometry(12, y, 240, 22);
        label->setToolTip(text(kRowToolTip));
        label->setEnabled(false);
        auto* edit = new QLineEdit(group);
        edit->setGeometry(260, y, 288, 22);
        edit->setToolTip(text(kRowToolTip));
        edit->setEnabled(false);
    }
    window->show();
}

// The gun maker's line edits with their starting texts; those of the options and fire modes not chosen are disabled.
constexpr Field kGunFields[] = {
    {"M4A1", true}, {"&eM4A1", true}, {"m4", true}, {"418", true}, {"4", true},
    {"20", true},   {"1", true},      {"1", true},  {"1", true},   {"&b<shooter> 使用 xxx 把 <victim> 枪毙", true},
    {"", false},    {"", false},      {"", false},  {"", false},
};
constexpr Field kFireFields[] = {{"", true}, {"10", false}, {"3", false}, {"2", false}};

// 84 widgets: 7 group boxes, 24 labels, 18 line edits, 2 plain-text edits, 4 check boxes, 2 combo boxes, 7 buttons
// (one disabled, one hidden), and 20 checkable buttons for the modules' entries, each with a tooltip.
void openGunMaker() {
    QWidget* window = newWindow(varnick::bench::kBaselineGunMakerTitle, 940, 561);
    QGroupBox* basic = groupBox(window, 0, 0, 312, 112);
    QGroupBox* ammo = groupBox(window, 312, 0, 248, 112);
    QGroupBox* burst = groupBox(window, 560, 0, 368, 112);
    QGroupBox* shooting = groupBox(window, 0, 112, 312, 200);
    QGroupBox* extra = groupBox(window, 312, 112, 248, 200);
    QGroupBox* result = groupBox(window, 560, 112, 376, 416);
    RowFiller({basic, ammo, shooting, extra}).add(19, kGunFields);
    for (int i = 0; i < 4; ++i) (new QCheckBox(text("是否开启"), shooting))->setGeometry(8, 128 + 16 * i, 96, 16);
    auto* combo = new QComboBox(shooting);
    combo->addItems(
        {QStringLiteral("arrow"), QStringLiteral("snowball"), QStringLiteral("fireball"), QStringLiteral("egg")});
    combo->setGeometry(112, 160, 192, 20);
    // The fire modes: a combo box and four labelled fields.
    (new QLabel(text("开火方式"), burst))->setGeometry(8, 16, 88, 16);
    auto* modes = new QComboBox(burst);
    modes->addItems({text("单发"), text("全自动"), text("点射")});
    modes->setGeometry(96, 16, 264, 20);
    constexpr struct {
        int labelLeft, left, top, width;
    } kFirePlaces[] = {{8, 96, 40, 264}, {8, 96, 64, 264}, {8, 96, 88, 80}, {184, 272, 88, 88}};
    for (std::size_t i = 0; i < std::size(kFirePlaces); ++i) {
        const auto& place = kFirePlaces[i];
        (new QLabel(text("射击参数"), burst))->setGeometry(place.labelLeft, place.top, 88, 16);
        auto* edit = new QLineEdit(text(kFireFields[i].text), burst);
        edit->setGeometry(place.left, place.top, place.width, 16);
        edit->setEnabled(kFireFields[i].enabled);
    }
    resultBox(extra, 208, 96, 32, 32)->hide();
    resultBox(result, 8, 16, 360, 344);
    (new QPushButton(text("复制结果"), result))->setGeometry(8, 368, 184, 32);
    (new QPushButton(text("加入到配置文件"), result))->setGeometry(192, 368, 176, 32);
    (new QPushButton(text("附件"), extra))->setGeometry(8, 168, 232, 24);
    (new QPushButton(text("做好了?点我生成!"), window))->setGeometry(0, 464, 560, 64);
    // The modules' entries: five columns of four, each showing whether the gun has its module; under them the
    // buttons that open a gun of the weapons files, save it (no input before) and list its other nodes (hidden).
    QGroupBox* modules = groupBox(window, 0, 312, 560, 152);
    for (int i = 0; i < 20; ++i) {
        auto* entry = new QPushButton(text("模块") + QString::number(i), modules);
        entry->setCheckable(true);
        entry->setChecked(i == 0 || i == 2);
        entry->setGeometry(8 + 110 * (i % 5), 18 + 25 * (i / 5), 104, 22);
        entry->setToolTip(text("这个模块做什么:一行说明,在鼠标停在按钮上时显示。"));
        // The entry in Explosions' place opens the form of its page.
        if (i == 18) QObject::connect(entry, &QPushButton::clicked, openLargestPage);
    }
    (new QPushButton(text("打开已有的枪"), modules))->setGeometry(8, 118, 214, 24);
    auto* save = new QPushButton(text("保存修改"), modules);
    save->setGeometry(228, 118, 214, 24);
    save->setEnabled(false);
    auto* others = new QPushButton(text("其他项"), modules);
    others->setGeometry(448, 118, 104, 24);
    others->hide();
    window->show();
}

// 31 widgets: 5 group boxes, 12 labels, 12 line edits, 1 plain-text edit, 1 button.
void openThrowableMaker() {
    QWidget* window = newWindow(varnick::bench::kBaselineThrowableMakerTitle, 542, 505);
    QGroupBox* basic = groupBox(window, 8, 8, 216, 112);
    QGroupBox* explosion = groupBox(window, 8, 128, 216, 112);
    QGroupBox* launch = groupBox(window, 8, 240, 216, 144);
    QGroupBox* other = groupBox(window, 8, 384, 216, 48);
    QGroupBox* result = groupBox(window, 224, 8, 312, 464);
    constexpr Field kThrowableFields[] = {{"0", true}, {"1", true}, {"2", true},  {"3", true},
                                          {"4", true}, {"5", true}, {"6", true},  {"7", true},
                                          {"8", true}, {"9", true}, {"10", true}, {"11", true}};
    RowFiller({basic, explosion, launch, other}).add(12, kThrowableFields);
    resultBox(result, 8, 16, 296, 440);
    (new QPushButton(text("生成"), window))->setGeometry(8, 432, 216, 40);
    window->show();
}

// 9 widgets: 2 group boxes, 6 picture buttons with a 180x45 icon, 1 word-wrapped label.
void openMainMenu() {
    QWidget* window = newWindow(varnick::bench::kBaselineMenuTitle, 447, 344);
    QGroupBox* navigation = groupBox(window, 0, 0, 440, 224);
    QPixmap picture(180, 45);
    picture.fill(QColor(70, 96, 140));
    constexpr int kRowTops[] = {24, 96, 160};
    std::vector<QPushButton*> buttons;
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(navigation);
        button->setGeometry(i % 2 == 0 ? 8 : 248, kRowTops[i / 2], 184, 48);
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        buttons.push_back(button);
    }
    QObject::connect(buttons[0], &QPushButton::clicked, openGunMaker);
    QObject::connect(buttons[5], &QPushButton::clicked, openThrowableMaker);
    QGroupBox* notice = groupBox(window, 0, 224, 440, 88);
    auto* label = new QLabel(text("这是一段与主菜单说明同样长的文字,用来比较窗口显示所需的时间。\n"
                                  "联系地址:baseline@example.com\n"
                                  "[点击本消息不会有任何反应,它只占据与说明相同的位置]"),
                             notice);
    label->setWordWrap(true);
    label->setGeometry(8, 16, 416, 64);
    window->show();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Varnick's default GUI font on Linux, which its windows' texts are laid out in.
    QFont font(QString::fromUtf8(varnick::ui::kDefaultFontFamily.data(),
                                 static_cast<qsizetype>(varnick::ui::kDefaultFontFamily.size())));
    font.setPixelSize(varnick::ui::kDefaultFontPixelSize);
    font.setStyleHint(QFont::SansSerif);
    application.setFont(font);
    openMainMenu();
    return application.exec();
}
