#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vemo {

/// "Журнал анализов: настройка": a SQLite file on this computer or a
/// PostgreSQL server; "ОК" checks the name and remembers it.
class JournalSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit JournalSettingsDialog(QWidget* parent = nullptr);

  /// The journal the controls name (file path or URL).
  QString journalName() const;

  QRadioButton* fileChoice() const { return file_choice_; }
  QRadioButton* serverChoice() const { return server_choice_; }
  QLineEdit* filePath() const { return file_path_; }
  QLineEdit* serverUrl() const { return server_url_; }

  /// Checks the name; a wrong one is told in `error` and the dialog stays.
  bool apply(QString* error);

 public slots:
  void accept() override;

 private:
  QRadioButton* file_choice_ = nullptr;
  QRadioButton* server_choice_ = nullptr;
  QLineEdit* file_path_ = nullptr;
  QLineEdit* server_url_ = nullptr;
  QPushButton* browse_ = nullptr;
};

}  // namespace vemo
