#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "journal/journal_records.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace vemo {

class Journal;
class JournalCompareDialog;

/// "Журнал анализов": the analyses of the chosen journal, newest first,
/// filtered by sample text and dates, with their seven area shares;
/// "Сравнить" shows two to six of them side by side, "Экспорт..." writes the
/// selected ones as CSV, "Настройка..." chooses the journal.
class JournalDialog : public QDialog {
  Q_OBJECT
 public:
  /// The most analyses one comparison shows.
  static constexpr int kMaxCompared = 6;

  explicit JournalDialog(QWidget* parent = nullptr);
  ~JournalDialog() override;

  /// Reads the list again with the current filters; a journal that cannot
  /// be read is told in the dialog itself.
  void reload();
  /// The analyses of the selected rows, in list order.
  std::vector<AnalysisSummary> selectedAnalyses() const;
  /// Opens the comparison of the selection (2..6 analyses); null otherwise.
  JournalCompareDialog* compareSelected();
  /// Writes the selection as CSV (the columns of `vemo-journal list --csv`);
  /// false with the reason in `error` when the file cannot be written. A
  /// written file is named in the note beside the buttons.
  bool exportSelected(const QString& path, QString* error);

  QTableWidget* table() const { return table_; }
  QLineEdit* sampleFilter() const { return sample_; }
  QCheckBox* sinceCheck() const { return since_check_; }
  QDateEdit* sinceDate() const { return since_; }
  QCheckBox* untilCheck() const { return until_check_; }
  QDateEdit* untilDate() const { return until_; }
  QPushButton* compareButton() const { return compare_; }
  QPushButton* exportButton() const { return export_; }
  QLabel* statusLabel() const { return status_; }
  QLabel* noteLabel() const { return note_; }

 private:
  void updateButtons();
  void exportWithDialog();

  std::unique_ptr<Journal> journal_;
  QString journal_name_;
  std::vector<AnalysisSummary> list_;
  QLabel* journal_label_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* note_ = nullptr;  // what the last command wrote where; status_ has the errors
  QLineEdit* sample_ = nullptr;
  QCheckBox* since_check_ = nullptr;
  QDateEdit* since_ = nullptr;
  QCheckBox* until_check_ = nullptr;
  QDateEdit* until_ = nullptr;
  QTableWidget* table_ = nullptr;
  QPushButton* compare_ = nullptr;
  QPushButton* export_ = nullptr;
  QTimer* typing_ = nullptr;
};

}  // namespace vemo
