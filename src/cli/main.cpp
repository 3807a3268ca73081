// zelvane-cli: the users and record files of a Zelvane installation from the
// command line. Everything goes through the shared core; this file only reads
// the command line and passwords and prints results.

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/PasswordInput.h"
#include "cli/RecordOutput.h"
#include "core/Cp1251.h"
#include "core/FileIO.h"
#include "core/Generator.h"
#include "core/IniFile.h"
#include "core/KeySettings.h"
#include "core/MyUnit.h"
#include "core/Users.h"

namespace zlv::cli {
namespace {

// These match the help text: 2 is used only for usage errors, and every other failure returns 1.
constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view KeyPrompt = "Пароль: ";
constexpr std::string_view RecordPasswordPrompt = "Пароль записи: ";
// The text of an empty date box of the record editor.
constexpr std::string_view EmptyDateText = "  .  .  ";

// Printed unchanged, in UTF-8, when --help or -h appears and every option is known.
constexpr std::string_view HelpText = R"(zelvane-cli — пользователи и файлы записей Zelvane из командной строки.

Вызов: zelvane-cli [--ini ФАЙЛ] КОМАНДА [ПАРАМЕТРЫ]

Пользователи:
  user add ИМЯ          создать пользователя (пароль на терминале — дважды);
                        только эта команда пишет в файл настроек
  user check ИМЯ        проверить имя и пароль (код 0 — совпадают)

Файлы записей (пароль — ключ файла):
  ls ФАЙЛ               таблица записей: №, Имя, Пароль, Ресурс, Начало,
                        Окончание, Описание
  show ФАЙЛ НОМЕР       все поля записей с этим номером
  add ФАЙЛ              добавить запись (файла нет — он создаётся); номер —
                        наибольший числовой номер плюс 1, он выводится
      --name ТЕКСТ --resource ТЕКСТ --note ТЕКСТ
      --start ДАТА --end ДАТА   даты как текст, по умолчанию пустая дата
      --generate        создать пароль записи генератором (параметры ниже);
                        без него пароль записи вводится по запросу
                        "Пароль записи: " (на терминале дважды)
  rm ФАЙЛ НОМЕР         удалить записи с этим номером
  export ФАЙЛ [--format text|json]
                        вывести записи: text — текст файла записей,
                        json — массив объектов {"number", "name", "password",
                        "resource", "start", "end", "note"} (и "more" —
                        поля сверх шести, если они есть); пароли видны
  decrypt ВХОД ВЫХОД    записать открытый текст файла записей (восстановление)
  encrypt ВХОД ВЫХОД    записать файл записей из открытого текста

Генератор паролей:
  generate              вывести пароль; наборы как в редакторе записей:
                        строчные буквы и цифры, длина от 6 до 10, без повторов
      --upper --lower --digits --signs      добавить набор символов
      --no-upper --no-lower --no-digits --no-signs   убрать набор
      --min N --max N   длина, от 1 до 100
      --repeats         разрешить повтор символов
      --count N         сколько паролей вывести (по умолчанию 1)

Параметры:
  --ini ФАЙЛ            файл настроек (по умолчанию ZLV.ini рядом с программой);
                        из него берутся пользователи и ключи шифра AddKey/MultKey
  --user ИМЯ            сначала проверить пароль по записи этого пользователя,
                        чтобы опечатка не дала мусор или файл под чужим паролем
  --show-passwords      показывать пароли записей в ls и show (иначе ******)
  --help, -h            эта справка

Пароли никогда не берутся из командной строки. На терминале они вводятся
без эха (запрос на stderr); иначе каждый пароль — одна строка стандартного
ввода (UTF-8, снимается только конец строки LF или CR LF), по порядку:
пароль ключа, затем пароль записи. Пароль ключа — не длиннее 12 символов
кодировки Windows-1251.

add и rm не перезаписывают файл, который не удаётся разобрать (неверный
пароль или повреждение); выходной файл заменяется целиком или не меняется.

Коды выхода: 0 — успех, 1 — ошибка (сообщение на stderr), 2 — неверный вызов.
)";

// Built once in Run and handed to the chosen command's Run function; Line refers to the
// CommandLine that Run keeps alive meanwhile. Keys is filled only for commands whose spec sets
// UsesKeys.
struct Invocation {
  const CommandLine& Line;
  std::vector<std::string> Operands;  // UTF-8, as given
  TRecordStore Store;                 // names the settings file; keys applied
  KeyPair Keys{};
};

// Text of the command line (UTF-8) as core text.
std::string ArgText(const std::string& utf8) {
  return Utf8ToCp1251(utf8);
}

std::string ArgPath(const std::string& utf8) {
  return PathText(std::filesystem::path(utf8));
}

void Print(std::string_view utf8) {
  std::cout << utf8;
}

// ---- Users and keys ----

// The login's check of name and password against the user's check string,
// without the login's side effects (keying the store, loading the last file).
bool PasswordMatchesUser(const Invocation& inv, const std::string& name,
                         const std::string& password) {
  // The check runs on a TCryptLib of its own, keyed with the installation pair, not on
  // inv.Store.CryptLib, which is keyed with the file password afterwards.
  TCryptLib crypt;
  ApplyKeyPair(crypt, inv.Keys);
  return CheckUserPassword(inv.Store, crypt, name, password);
}

// Keys the record cipher with the file password. A password that starts a new
// file is asked twice on a terminal unless --user vouches for it.
void KeyRecordCipher(Invocation& inv, bool newFile) {
  std::optional<std::string> user = inv.Line.Value("user");
  // Example: add to a missing file without --user asks twice on a terminal. With --user it asks
  // once and checks the password against that user.
  std::string password = newFile && !user ? ReadNewPassword(KeyPrompt) : ReadPassword(KeyPrompt);
  // A mismatch throws before SetPassword, so the record cipher is never keyed with a rejected
  // password.
  if (user && !PasswordMatchesUser(inv, ArgText(*user), password))
    throw Error(LoginMismatchMessage());
  inv.Store.CryptLib.SetPassword(password);
}

// ---- Record files ----

std::string Decipher(TCryptLib& crypt, std::vector<std::uint8_t> bytes) {
  // The bytes are moved into the stream, deciphered in place and read back as text.
  TMemoryStream stream;
  stream.Assign(std::move(bytes));
  crypt.DecryptStream(stream);
  return std::string(stream.View());
}

std::string Encipher(TCryptLib& crypt, std::string_view plain) {
  TMemoryStream stream(plain);
  crypt.EncryptStream(stream);
  return std::string(stream.View());
}

// The plain text of record-file bytes; refused when it cannot be one.
std::string DecipherRecordText(TCryptLib& crypt, std::vector<std::uint8_t> bytes) {
  std::string plain = Decipher(crypt, std::move(bytes));
  // This is how a wrong password shows: deciphered text that fails LooksLikeRecordText is refused
  // before anything is parsed or written.
  if (!LooksLikeRecordText(plain)) throw Error(WrongKeyMessage());
  return plain;
}

// The plain text of an existing record file, deciphered with the password asked for.
std::string OpenRecordText(Invocation& inv, const std::string& path) {
  // The file is read before the password prompt, so a missing file fails without asking for a
  // password.
  std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  KeyRecordCipher(inv, false);
  return DecipherRecordText(inv.Store.CryptLib, std::move(bytes));
}

RecordList ParseRecords(std::string_view plain) {
  RecordList records;
  ParseRecordText(plain, records);
  return records;
}

// Replaces the record file as a whole; a failure leaves the old one.
void WriteRecordFile(Invocation& inv, const std::string& path, const RecordList& records) {
  // Rebuilds the plain text from all the records and enciphers it with the file key already set.
  // WriteFileAtomically then writes the result.
  WriteFileAtomically(path, Encipher(inv.Store.CryptLib, BuildRecordText(records)));
}

// ---- Options ----

std::int32_t IntegerOption(const CommandLine& line, std::string_view name, std::int32_t fallback,
                           std::int32_t lowest, std::int32_t highest) {
  std::optional<std::string> text = line.Value(name);
  if (!text) return fallback;
  std::int32_t value = 0;
  // from_chars accepts no leading '+' or space, and the end check refuses trailing text. So "7x",
  // " 7" and any value outside [lowest, highest] are all usage errors.
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || value < lowest || value > highest)
    throw UsageError(W1251("Значение --" + std::string(name) + " должно быть целым числом от " +
                           std::to_string(lowest) + " до " + std::to_string(highest)));
  return value;
}

// Options of the password generator (generate, add --generate).
constexpr std::array<std::string_view, 12> GeneratorOptions{
    "min", "max", "upper", "no-upper", "lower", "no-lower",
    "digits", "no-digits", "signs", "no-signs", "repeats", "no-repeats"};

// The generator tab of the record editor: its initial state, changed by the
// options in the order given.
GeneratorSettings GeneratorFromOptions(const CommandLine& line) {
  GeneratorSettings settings;
  for (const Option& option : line.Options) {
    // Every option is visited, not only generator ones. Names that are not sets, such as "note"
    // (no hyphen after "no"), match nothing and are ignored. Later options win: "--upper
    // --no-upper" leaves upper case off.
    bool on = !option.Name.starts_with("no-");
    std::string_view set = on ? std::string_view(option.Name) : std::string_view(option.Name).substr(3);
    if (set == "upper") settings.BigChar = on;
    else if (set == "lower") settings.SmallChar = on;
    else if (set == "digits") settings.Digit = on;
    else if (set == "signs") settings.Sign = on;
    else if (set == "repeats") settings.Double = on;
  }
  settings.Min = IntegerOption(line, "min", settings.Min, 1, 100);
  settings.Max = IntegerOption(line, "max", settings.Max, 1, 100);
  // Checked after both are read, so a lone --min above the default maximum (10, per the help text)
  // is refused.
  if (settings.Min > settings.Max) throw UsageError(W1251("--min больше --max"));
  return settings;
}

std::string Generate(const GeneratorSettings& settings, IRandomSource& random) {
  std::optional<std::string> text = GenerateFromSettings(settings, random);
  // An empty result becomes an Error with NoCharsetMessage, so the exit code is 1, not 2.
  if (!text) throw Error(NoCharsetMessage());
  return *text;
}

// A field of a new record: a control character (a line break above all)
// would break the line layout of the record file.
std::string CheckedField(std::string text, std::string_view what) {
  // RunAdd applies the same check to a record password that is typed in.
  if (!IsStorableText(text))
    throw Error(W1251(std::string(what) + " не может содержать перевод строки или управляющий символ"));
  return text;
}

std::string FieldOption(const CommandLine& line, std::string_view name, std::string_view fallback) {
  std::optional<std::string> value = line.Value(name);
  // The error names the option, e.g. "--note", so the user sees which value held the control
  // character.
  return value ? CheckedField(ArgText(*value), std::string("--").append(name)) : std::string(fallback);
}

// ---- Commands ----

void RunUserAdd(Invocation& inv) {
  std::string name = ArgText(inv.Operands[0]);
  CheckNewUserName(inv.Store, name);  // before the password is asked for
  CreateUser(inv.Store, name, ReadNewPassword(KeyPrompt));
}

void RunUserCheck(Invocation& inv) {
  std::string name = ArgText(inv.Operands[0]);
  // Exit code 0 means the name and password matched; a mismatch is an Error, giving exit 1 with
  // the login's message.
  if (!PasswordMatchesUser(inv, name, ReadPassword(KeyPrompt))) throw Error(LoginMismatchMessage());
}

void RunEncrypt(Invocation& inv) {
  std::string in = ArgPath(inv.Operands[0]), out = ArgPath(inv.Operands[1]);
  std::vector<std::uint8_t> plain = ReadWholeFile(in);
  // The output is treated as a new file, so on a terminal without --user the password is asked
  // twice. The input is enciphered as raw bytes, with no check that it is record text.
  KeyRecordCipher(inv, true);
  WriteFileAtomically(out, Encipher(inv.Store.CryptLib,
                                    {reinterpret_cast<const char*>(plain.data()), plain.size()}));
}

void RunDecrypt(Invocation& inv) {
  std::string in = ArgPath(inv.Operands[0]), out = ArgPath(inv.Operands[1]);
  std::vector<std::uint8_t> bytes = ReadWholeFile(in);
  KeyRecordCipher(inv, false);
  std::string plain = Decipher(inv.Store.CryptLib, std::move(bytes));
  // Written before the check, so a damaged or wrongly keyed file can still be recovered. A failed
  // check only prints a warning, and the exit code stays 0.
  WriteFileAtomically(out, plain);
  if (!LooksLikeRecordText(plain))
    std::cerr << "zelvane-cli: предупреждение: текст не похож на текст записей "
                 "(неверный пароль или файл повреждён?)\n";
}

void RunList(Invocation& inv) {
  RecordList records = ParseRecords(OpenRecordText(inv, ArgPath(inv.Operands[0])));
  Print(RecordTable(records, inv.Line.Has("show-passwords")));
}

void RunShow(Invocation& inv) {
  std::string path = ArgPath(inv.Operands[0]), number = ArgText(inv.Operands[1]);
  RecordList records = ParseRecords(OpenRecordText(inv, path));
  bool found = false;
  for (const PasswordRecord& record : records) {
    // Numbers compare as exact Windows-1251 text, so "7" does not match "07". Every matching
    // record is printed, with a blank line between them.
    if (record.Number != number) continue;
    if (found) Print("\n");
    Print(RecordDetails(record, inv.Line.Has("show-passwords")));
    found = true;
  }
  if (!found) throw Error(FormatMessage(W1251("Записи с номером %s нет"), number));
}

void RunAdd(Invocation& inv) {
  const CommandLine& line = inv.Line;
  std::string path = ArgPath(inv.Operands[0]);
  PasswordRecord record;
  record.Fields.resize(RecordFieldCount);
  record.Fields[FieldName] = FieldOption(line, "name", "");
  record.Fields[FieldResource] = FieldOption(line, "resource", "");
  record.Fields[FieldStartDate] = FieldOption(line, "start", EmptyDateText);
  record.Fields[FieldEndDate] = FieldOption(line, "end", EmptyDateText);
  std::string note = FieldOption(line, "note", "");
  record.Fields[FieldNote] = note.empty() ? std::string(1, ' ') : note;  // as the editor stores it

  bool generate = line.Has("generate");
  // Generator options given without --generate are refused instead of being silently ignored.
  for (std::string_view option : GeneratorOptions)
    if (!generate && line.Has(option))
      throw UsageError(W1251("Параметры генератора действуют только вместе с --generate"));
  if (generate) {
    TSystemRandomSource random;
    // Generated before the file is touched, so a bad generator setting fails before any prompt.
    record.Fields[FieldPassword] = Generate(GeneratorFromOptions(line), random);
  }

  // An unreadable path counts as existing: reading it then reports the failure.
  std::error_code unreadable;
  const bool exists = std::filesystem::exists(NativePath(path), unreadable) || unreadable;
  std::vector<std::uint8_t> bytes;
  if (exists) bytes = ReadWholeFile(path);
  // The order is: read the file, ask for the file password, decipher and check the existing text,
  // and only then ask for the record password. So a wrong file password fails before the second
  // prompt.
  KeyRecordCipher(inv, !exists);
  RecordList records;
  if (exists) records = ParseRecords(DecipherRecordText(inv.Store.CryptLib, std::move(bytes)));
  if (!generate)
    record.Fields[FieldPassword] = CheckedField(ReadNewPassword(RecordPasswordPrompt), "Пароль записи");

  // Numbered against the records already in the file; a new file starts from an empty list.
  record.Number = NextRecordNumber(records);
  records.push_back(record);
  WriteRecordFile(inv, path, records);
  // The new number is the only thing printed, on a line of its own.
  Print(Cp1251ToUtf8(record.Number) + "\n");
}

void RunRemove(Invocation& inv) {
  std::string path = ArgPath(inv.Operands[0]), number = ArgText(inv.Operands[1]);
  RecordList records = ParseRecords(OpenRecordText(inv, path));
  // erase_if removes every record with this number and returns how many it removed. Zero means no
  // such record, and the file is left unwritten.
  if (std::erase_if(records, [&](const PasswordRecord& r) { return r.Number == number; }) == 0)
    throw Error(FormatMessage(W1251("Записи с номером %s нет"), number));
  WriteRecordFile(inv, path, records);
}

void RunExport(Invocation& inv) {
  // The format is checked before the file is read or any password is asked for.
  std::string format = inv.Line.Value("format").value_or("text");
  if (format != "text" && format != "json")
    throw UsageError(W1251("--format: text или json"));
  std::string path = ArgPath(inv.Operands[0]);
  std::string plain = OpenRecordText(inv, path);
  RecordList records = ParseRecords(plain);  // a damaged file is refused, not half exported
  // The text format prints the deciphered file text itself, converted to UTF-8, not a rebuild from
  // the parsed records.
  Print(format == "json" ? RecordsJson(records) : Cp1251ToUtf8(plain));
}

void RunGenerate(Invocation& inv) {
  GeneratorSettings settings = GeneratorFromOptions(inv.Line);
  // Up to a million passwords, all drawn from one random source.
  std::int32_t count = IntegerOption(inv.Line, "count", 1, 1, 1000000);
  TSystemRandomSource random;
  for (std::int32_t i = 0; i < count; ++i) Print(Cp1251ToUtf8(Generate(settings, random)) + "\n");
}

// One row per command. FindCommand matches Name against the command words and checks the operand
// count and options; Run then calls Run with the prepared Invocation.
struct CommandSpec {
  std::string_view Name;     // "ls", "user add"
  std::size_t Operands;      // after the command words
  std::string_view Options;  // allowed besides --ini and --help, space-separated
  bool Generator;            // takes the generator options too
  bool UsesKeys;             // needs the key pair of the settings file
  void (*Run)(Invocation&);
};

// All ten names differ, so find_if finds at most one match and the table order does not matter.
constexpr std::array<CommandSpec, 10> Commands{{
    {"user add", 1, "", false, true, RunUserAdd},
    {"user check", 1, "", false, true, RunUserCheck},
    {"encrypt", 2, "user", false, true, RunEncrypt},
    {"decrypt", 2, "user", false, true, RunDecrypt},
    {"ls", 1, "user show-passwords", false, true, RunList},
    {"show", 2, "user show-passwords", false, true, RunShow},
    {"add", 1, "user name resource start end note generate", true, true, RunAdd},
    {"rm", 2, "user", false, true, RunRemove},
    {"export", 1, "user format", false, true, RunExport},
    {"generate", 0, "count", true, false, RunGenerate},
}};

// --ini and --help are allowed for every command. Options is matched word by word: "user format"
// allows --user and --format, but not --use.
bool OptionAllowed(const CommandSpec& spec, std::string_view name) {
  if (name == "ini" || name == "help") return true;
  if (spec.Generator && std::find(GeneratorOptions.begin(), GeneratorOptions.end(), name) !=
                            GeneratorOptions.end())
    return true;
  std::string_view rest = spec.Options;
  while (!rest.empty()) {
    std::size_t space = rest.find(' ');
    if (rest.substr(0, space) == name) return true;
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  return false;
}

// The command the words name, with its operands checked; throws UsageError.
const CommandSpec& FindCommand(const CommandLine& line, std::vector<std::string>& operands) {
  if (line.Words.empty()) throw UsageError(W1251("Не указана команда"));
  // Only "user" takes two words: "user add bob" gives the name "user add" and the operands
  // ["bob"].
  std::size_t commandWords = line.Words[0] == "user" ? 2 : 1;
  std::string name = line.Words[0];
  if (commandWords == 2) {
    if (line.Words.size() < 2) throw UsageError(W1251("Команде user нужно add или check"));
    name += " " + line.Words[1];
  }
  auto spec = std::find_if(Commands.begin(), Commands.end(),
                           [&](const CommandSpec& c) { return c.Name == name; });
  if (spec == Commands.end())
    throw UsageError(FormatMessage(W1251("Неизвестная команда %s"), QuotedArgument(name)));
  operands.assign(line.Words.begin() + static_cast<std::ptrdiff_t>(commandWords), line.Words.end());
  // The operand count must match exactly: "ls a b" is a usage error.
  if (operands.size() != spec->Operands)
    throw UsageError(FormatMessage(W1251("Команде %s нужно операндов: ") +
                                       std::to_string(spec->Operands),
                                   name));
  for (const Option& option : line.Options)
    if (!OptionAllowed(*spec, option.Name))
      throw UsageError(W1251("Параметр --" + option.Name + " не относится к команде " + name));
  return *spec;
}

int Run(const std::vector<std::string>& arguments) {
  try {
    CommandLine line = ParseCommandLine(arguments);
    // Help is checked before the command is looked up, so "zelvane-cli ls --help" prints help
    // without needing a file. Unknown options still fail earlier, in ParseCommandLine.
    if (line.Has("help")) {
      Print(HelpText);
      return ExitSuccess;
    }
    Invocation inv{line, {}, {}, {}};
    const CommandSpec& spec = FindCommand(line, inv.Operands);

    // Without --ini, the program directory is recorded in MyUnit before the settings file is read
    // below.
    if (std::optional<std::string> ini = line.Value("ini")) {
      inv.Store.SettingsPath = ArgPath(*ini);
    } else {
      MyUnit.ProgramDir = ProgramDirectory();
    }
    // generate is the only command that skips this, so it reads no key pair.
    if (spec.UsesKeys) {
      inv.Keys = ReadKeyPair(inv.Store.SettingsFile());
      // The store's cipher gets the installation pair before any command keys it with a file
      // password.
      ApplyKeyPair(inv.Store.CryptLib, inv.Keys);
    }
    spec.Run(inv);
    std::cout.flush();
    // The flush and the stream check turn a failed write of the output, e.g. to a full disk, into
    // exit code 1.
    if (!std::cout) throw Error(W1251("Не удалось вывести результат"));
    return ExitSuccess;
  } catch (const UsageError& e) {
    std::cerr << "zelvane-cli: " << Cp1251ToUtf8(e.what())
              << "\nСправка: zelvane-cli --help\n";
    return ExitUsage;
  } catch (const Error& e) {
    std::cerr << "zelvane-cli: " << Cp1251ToUtf8(e.what()) << "\n";
    return ExitFailure;
  } catch (const std::bad_alloc&) {
    std::cerr << "zelvane-cli: недостаточно памяти\n";
    return ExitFailure;
  } catch (const std::exception& e) {
    std::cerr << "zelvane-cli: " << e.what() << "\n";
    return ExitFailure;
  }
}

}  // namespace
}  // namespace zlv::cli

int main(int argc, char** argv) {
  // Skips argv[0], the program name, which ParseCommandLine does not expect.
  return zlv::cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}
