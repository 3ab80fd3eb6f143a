/*
 * Lets the user pick the analysis journal: a SQLite file path or a PostgreSQL URL. The constructor
 * fills the controls from the journal name `JournalRecorder` remembers. `apply` parses the name
 * the checked choice gives and rejects a name that does not match that choice, and only a name
 * that passes is stored with `SetJournalName`. `accept` closes the dialog only after `apply`
 * succeeds and otherwise shows the reason.
 */
#include "app/journal/journal_settings_dialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/controllers/journal_recorder.h"
#include "app/dialogs/ok_cancel_box.h"
#include "journal/journal.h"
#include "journal/journal_location.h"

namespace vemo {

JournalSettingsDialog::JournalSettingsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Журнал анализов: настройка");
  setObjectName("JournalSettingsDialog");

  file_choice_ = new QRadioButton("Файл на этом компьютере (SQLite)");
  server_choice_ = new QRadioButton("Общий журнал на сервере PostgreSQL");
  file_path_ = new QLineEdit;
  browse_ = new QPushButton("Обзор...");
  // Enter in the path field accepts the dialog; it never opens the browser.
  browse_->setAutoDefault(false);
  server_url_ = new QLineEdit;
  server_url_->setPlaceholderText("postgresql://пользователь@сервер:5432/база");
  auto* hint = new QLabel(
      "Пароль сервера не вводится здесь: он берётся из файла ~/.pgpass\n"
      "или из переменной окружения PGPASSWORD.");
  hint->setEnabled(false);

  const QString name = JournalRecorder::JournalName();
  const bool server = IsPostgresName(name.toStdString());
  (server ? server_choice_ : file_choice_)->setChecked(true);
  // With a server journal open, the file field still holds the default file name, so switching to
  // a file has a path ready.
  file_path_->setText(server ? JournalRecorder::DefaultJournalName() : name);
  if (server) server_url_->setText(name);

  // Only the controls of the checked choice are editable; one `toggled` connection is enough
  // because checking either radio button toggles `file_choice_`.
  auto update = [this] {
    const bool file = file_choice_->isChecked();
    file_path_->setEnabled(file);
    browse_->setEnabled(file);
    server_url_->setEnabled(!file);
  };
  connect(file_choice_, &QRadioButton::toggled, this, update);
  update();
  connect(browse_, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(
        this, "Файл журнала", file_path_->text(), "Журнал SQLite (*.sqlite *.db);;Все файлы (*)",
        nullptr, QFileDialog::DontConfirmOverwrite);
    if (!path.isEmpty()) file_path_->setText(path);
  });

  auto* grid = new QGridLayout;
  grid->addWidget(file_choice_, 0, 0, 1, 2);
  grid->addWidget(file_path_, 1, 0);
  grid->addWidget(browse_, 1, 1);
  grid->addWidget(server_choice_, 2, 0, 1, 2);
  grid->addWidget(server_url_, 3, 0, 1, 2);
  grid->addWidget(hint, 4, 0, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(MakeOkCancelBox(this, new QPushButton("ОК"), new QPushButton("Отмена")));
  resize(520, sizeHint().height());
}

QString JournalSettingsDialog::journalName() const {
  // Surrounding spaces are dropped, so apply parses and stores the trimmed name.
  return (file_choice_->isChecked() ? file_path_->text() : server_url_->text()).trimmed();
}

bool JournalSettingsDialog::apply(QString* error) {
  const QString name = journalName();
  try {
    const JournalLocation location = ParseJournalName(name.toStdString());
    if (file_choice_->isChecked() && IsPostgresName(name.toStdString()))
      throw JournalError("Адрес сервера указан как файл: выберите \"Общий журнал на сервере\".");
    if (!file_choice_->isChecked() && location.kind != JournalLocation::Kind::kPostgres)
      throw JournalError(
          "Адрес сервера должен начинаться с postgresql://пользователь@сервер:порт/база.");
  } catch (const JournalError& e) {
    if (error) *error = QString::fromStdString(e.what());
    return false;
  }
  JournalRecorder::SetJournalName(name);
  return true;
}

void JournalSettingsDialog::accept() {
  QString error;
  // On a rejected name the warning is shown and the dialog stays open for correction.
  if (!apply(&error)) {
    QMessageBox::warning(this, windowTitle(), error);
    return;
  }
  QDialog::accept();
}

}  // namespace vemo
