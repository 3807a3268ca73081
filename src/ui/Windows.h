// Entry points of the windows the main and login windows open. Each creates
// its window, shows it modally and destroys it when it closes.
#pragma once

class QWidget;

namespace zlv::ui {

class TRecordModel;

// "Соз&дать" (editCommand = false) and "&Редактировать"/double click
// (editCommand = true): sets EditMode, prepares caption and fields from the
// record at selectedRow (-1: none selected), runs the record editor.
void RunRecordEditor(QWidget* parent, TRecordModel& model, int selectedRow, bool editCommand);

void RunAboutWindow(QWidget* parent);   // TfmAbout
void RunEulaWindow(QWidget* parent);    // TfmEULA
void RunWizardWindow(QWidget* parent);  // TfmWizard

}  // namespace zlv::ui
