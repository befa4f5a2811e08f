/*
 * Builds the sign-in dialog, prefills it from the config file and hands the typed account to
 * AccountSignIn::SignIn. The constructor only arms an automatic sign-in; run() performs it before
 * the dialog is shown and falls back to exec() when it does not succeed. signIn(), the button's
 * slot, shows the outcome's message, moves focus to an empty field, and on success emits
 * signedIn() and accepts.
 */
#include "remote/signinwindow.h"

#include "common/gbk.h"
#include "common/platform.h"
#include "common/profilefile.h"
#include "common/u8.h"
#include "remote/accountsignin.h"
#include "remote/busycursor.h"
#include "remote/webpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignInWindow::SignInWindow(Platform& platform, const RemoteSettings& settings,
                           const QString& configFile, WebAccount& account, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_settings(settings), m_configFile(configFile),
      m_account(account)
{
    setObjectName(u8("登录窗口"));
    setWindowTitle(u8("登录后才可以使用远程素材功能"));
    setModal(true);

    auto* group = new QGroupBox(u8("使用网站账号密码登录"), this);
    group->setObjectName(u8("分组框_登录"));
    m_name = new QLineEdit(group);
    m_name->setObjectName(u8("编辑_账号"));
    m_password = new QLineEdit(group);
    m_password->setObjectName(u8("编辑_密码"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* fields = new QGridLayout(group);
    fields->addWidget(new QLabel(u8("输入网站账号（USER）："), group), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(new QLabel(u8("输入网站密码（PASS）："), group), 1, 0);
    fields->addWidget(m_password, 1, 1);

    m_auto = new QCheckBox(u8("下次自动登录"), this);
    m_auto->setObjectName(u8("选择框_自动登录"));
    m_remember = new QCheckBox(u8("记住密码"), this);
    m_remember->setObjectName(u8("选择框_记住密码"));
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_auto);
    checks->addWidget(m_remember);
    checks->addStretch();

    auto* signInButton = new QPushButton(u8("登录"), this);
    signInButton->setObjectName(u8("按钮_登录"));
    signInButton->setDefault(true);
    auto* cancelButton = new QPushButton(u8("取消"), this);
    cancelButton->setObjectName(u8("按钮_取消"));
    auto* registerButton = new QPushButton(u8("注册"), this);
    registerButton->setObjectName(u8("按钮_注册"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(signInButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(registerButton);

    auto* address = new QLabel(m_settings.websiteUrl, this);
    address->setObjectName(u8("标签_网址"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    layout->addWidget(address);

    connect(signInButton, &QPushButton::clicked, this, &SignInWindow::signIn);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(registerButton, &QPushButton::clicked, this, [this] {
        OpenWebPage(m_platform, m_settings.websiteUrl, WebPage::registration());
    });

    const ProfileFile config(m_configFile);
    using namespace AccountSignIn;
    // Both boxes are filled only when the remember key reads exactly "1"; the stored account and
    // password are GBK bytes and are decoded into the fields.
    if (config.readBytes(section(), keyRemember()) == "1") {
        m_name->setText(gbk::decode(config.readBytes(section(), keyAccount())));
        m_password->setText(gbk::decode(config.readBytes(section(), keyPassword())));
        m_remember->setChecked(true);
    }
    // This only arms the automatic sign-in; run() performs it, so constructing the window sends
    // nothing to the server.
    if (config.readBytes(section(), keyAutoSignIn()) == "1") {
        m_auto->setChecked(true);
        m_autoPending = true;
    }
}

int SignInWindow::run()
{
    // The flag is cleared first so a second run() shows the window instead of signing in again;
    // accept() inside signIn() sets the result to Accepted, which is how success is told without
    // the window ever appearing.
    if (m_autoPending) {
        m_autoPending = false;
        signIn();
        if (result() == QDialog::Accepted)
            return QDialog::Accepted;
    }
    return exec();
}

void SignInWindow::signIn()
{
    // The config file is opened anew on each click and handed to the sign-in together with the
    // name and password as GBK bytes and the states of both check boxes.
    ProfileFile config(m_configFile);
    AccountSignIn::Outcome outcome;
    {
        // The busy cursor lives only for the sign-in call, so it is restored before any message
        // box appears.
        BusyCursor busy;
        outcome = AccountSignIn::SignIn(m_settings, config, gbk::encode(m_name->text()),
                                        gbk::encode(m_password->text()), m_auto->isChecked(),
                                        m_remember->isChecked(), m_account);
    }
    if (outcome.kind == AccountSignIn::Outcome::AccountEmpty)
        m_name->setFocus();
    else if (outcome.kind == AccountSignIn::Outcome::PasswordEmpty)
        m_password->setFocus();
    // A message is shown whenever the sign-in gave one, a successful sign-in included.
    if (!outcome.message.isEmpty())
        m_platform.message(outcome.message, Platform::defaultCaption(), Platform::Buttons::Ok,
                           Platform::Icon::None, this);
    if (outcome.kind == AccountSignIn::Outcome::SignedIn) {
        // signedIn() is emitted before accept(), so receivers run while the window is still open
        // and before run() or exec() returns.
        emit signedIn();
        accept();
    }
}
