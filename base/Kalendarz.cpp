// The Polish calendar: name days, Easter and the public holidays, occasions, working days and
// the zodiac sign.
#include <QString>
#include <array>
#include <vector>

#include "base/DsystemDates.h"

namespace {

// Name days by (month - 1) * 31 + day - 1; empty for 29 February and the days that don't exist.
constexpr std::array<const char16_t*, 372> kImieniny = {
    // 1
    u"Mieczysława",
    u"Bazylego, Grzegorza, Izydora",
    u"Genowefy, Danuty, Daniela",
    u"Anieli, Eugeniusza, Tytusa",
    u"Hanny, Szymona, Edwarda",
    u"Kacpra, Melchiora, Baltazara",
    u"Juliana, Lucjana, Rajmunda",
    u"Seweryna, Mścisława, Juliusza",
    u"Marcjanny, Juliana, Marceliny",
    u"Wilhelma, Danuty, Jana",
    u"Honoraty, Matyldy, Krzesimira",
    u"Arkadiusza, Benedykta, Czesławy",
    u"Weroniki, Bogumiła, Hilarego",
    u"Feliksa, Niny, Hilarego",
    u"Pawła, Arnolda, Izydora",
    u"Marcelego, Włodzimierza",
    u"Antoniego, Rościsława, Jana",
    u"Małgorzaty, Piotra, Pryski",
    u"Henryka, Mariusza, Marty",
    u"Fabiana, Sebastiana",
    u"Agnieszki, Jarosława",
    u"Wincentego, Anastazego",
    u"Ildefonsa, Rajmunda",
    u"Felicji, Franciszka, Rafała",
    u"Pawła, Miłosza, Tatiany",
    u"Tytusa, Tymoteusza, Pauliny",
    u"Anieli, Jerzego",
    u"Tomasza, Walerego, Radomira",
    u"Zdzisława, Franciszka, Józefa",
    u"Macieja, Martyny, Teofila",
    u"Jana, Marceli, Ludwiki",
    // 2
    u"Brygidy, Ignacego, Seweryna",
    u"Marii, Mirosława, Joanny",
    u"Błażeja, Oskara, Hipolita",
    u"Andrzeja, Weroniki, Joanny",
    u"Agaty, Adelajdy, Izydora",
    u"Doroty, Bohdana, Pawła",
    u"Ryszarda, Romualda, Teodora",
    u"Hieronima, Sebastiana, Ksenii",
    u"Apolonii, Eryki, Cyryla",
    u"Elwiry, Jacka, Scholastyki",
    u"Lucjana, Grzegorza, Olgierda",
    u"Eulalii, Radosława, Modesta",
    u"Grzegorza, Katarzyny",
    u"Walentego, Cyryla, Metodego",
    u"Jowity, Faustyna, Zygfryda",
    u"Danuty, Julianny, Daniela",
    u"Aleksego, Zbigniewa, Łukasza",
    u"Szymona, Konstancji, Flawiana",
    u"Arnolda, Konrada, Marcelego",
    u"Leona, Ludomira, Zenobiusza",
    u"Eleonory, Fortunata, Kiejstuta",
    u"Małgorzaty, Marty, Izabeli",
    u"Damiana, Romany, Piotra",
    u"Macieja, Bogusza, Sergiusza",
    u"Wiktora, Cezarego",
    u"Aleksandra, Mirosława",
    u"Gabriela, Anastazji",
    u"Romana, Prokopa",
    u"",
    u"",
    u"",
    // 3
    u"Albina, Antoniny, Radosława",
    u"Heleny, Halszki, Pawła",
    u"Kunegundy, Tycjana, Maryna",
    u"Kazimierza, Łucji",
    u"Adriana, Fryderyka, Teofila",
    u"Róży, Wiktora, Jordana",
    u"Tomasza, Felicyty, Perpetuy",
    u"Beaty, Wincentego, Jana",
    u"Franciszki, Katarzyny, Dominika",
    u"Cypriana, Marcela, Aleksandra",
    u"Benedykta, Konstantego",
    u"Grzegorza, Bernarda, Józefiny",
    u"Bożeny, Krystyny, Marka",
    u"Leona, Matyldy, Łazarza",
    u"Longina, Klemensa, Ludwiki",
    u"Izabeli, Hilarego, Oktawii",
    u"Zbigniewa, Patryka, Gertrudy",
    u"Cyryla, Edwarda, Narcyza",
    u"Józefa, Bogdana",
    u"Klaudii, Eufemii, Maurycego",
    u"Ludomira, Benedykta, Lubomira",
    u"Katarzyny, Bogusława",
    u"Pelagii, Feliksa, Piotra",
    u"Marka, Gabriela, Katarzyny",
    u"Marioli, Dyzmy, Wieńczysława",
    u"Emanuela, Teodora, Feliksa",
    u"Lidii, Ernesta, Jana",
    u"Anieli, Jana, Sykstusa",
    u"Wiktoryny, Helmuta, Eustachego",
    u"Amelii, Anieli, Leonarda",
    u"Balbiny, Kamila, Beniamina",
    // 4
    u"Grażyny, Ireny, Hugona",
    u"Franciszka, Władysława",
    u"Ryszarda, Pankracego, Ingi",
    u"Izydora, Wacława, Benedykta",
    u"Ireny, Wincentego",
    u"Izoldy, Celestyna, Wilhelma",
    u"Rufina, Celestyna, Jana",
    u"Cezaryny, Dionizego, Julii",
    u"Marii, Dymitra, Heliodora",
    u"Michała, Makarego",
    u"Leona, Filipa, Stanisława",
    u"Juliusza, Wiktora, Zenona",
    u"Przemysława, Marcina, Idy",
    u"Bereniki, Waleriana, Justyny",
    u"Ludwiny, Wacławy, Anastazji",
    u"Julii, Bernadety, Ksenii",
    u"Roberta, Rudolfa, Aniceta",
    u"Bogusławy, Apoloniusza, Bogumiły",
    u"Adolfa, Tymona, Leona",
    u"Czesława, Agnieszki, Mariana",
    u"Anzelma, Bartosza, Feliksa",
    u"Kai, Leonii, Sotera",
    u"Jerzego, Wojciecha",
    u"Horacego, Feliksa, Grzegorza",
    u"Marka, Jarosława, Wasyla",
    u"Marii, Marzeny, Ryszarda",
    u"Zyty, Teofila, Felicji",
    u"Piotra, Walerii, Witalisa",
    u"Piotra, Roberta, Katarzyny",
    u"Mariana, Donaty, Tamary",
    u"",
    // 5
    u"Józefa, Jeremiasza, Filipa",
    u"Zygmunta, Atanazego, Anatola",
    u"Marii, Aleksandra, Antoniny",
    u"Moniki, Floriana",
    u"Ireny, Waldemara",
    u"Filipa, Judyty, Jakuba",
    u"Gizeli, Ludmiły, Benedykta",
    u"Stanisława, Lizy, Wiktora",
    u"Bożydara, Grzegorza, Karoliny",
    u"Antoniny, Izydora, Jana",
    u"Igi, Miry, Władysławy",
    u"Pankracego, Dominika, Achillesa",
    u"Serwacego, Roberta, Glorii",
    u"Bonifacego, Dobiesława, Macieja",
    u"Zofii, Nadziei, Izydora",
    u"Andrzeja, Jędrzeja, Szymona",
    u"Paschalisa, Sławomira, Weroniki",
    u"Aleksandry, Feliksa, Eryka",
    u"Iwona, Piotra, Celestyna",
    u"Bernardyna, Bazylego",
    u"Wiktora, Kryspina, Tymoteusza",
    u"Heleny, Wiesława, Rity",
    u"Iwony, Emilii, Dezyderiusza",
    u"Joanny, Zuzanny",
    u"Grzegorza, Urbana, Magdaleny",
    u"Filipa, Eweliny, Pauliny",
    u"Augustyna, Juliana, Magdy",
    u"Jaromira, Justa, Justyny",
    u"Magdaleny, Bogumiły, Urszuli",
    u"Feliksa, Ferdynanda, Joanny",
    u"Anieli, Petroneli",
    // 6
    u"Jakuba, Konrada, Mieczysława",
    u"Marianny, Marcelina, Piotra",
    u"Leszka, Tamary, Karola",
    u"Franciszka, Karola, Kwiryny",
    u"Bonifacego, Walerii, Waltera",
    u"Norberta, Laurentego",
    u"Roberta, Wiesława",
    u"Medarda, Maksyma, Seweryna",
    u"Pelagii, Dominika, Felicjana",
    u"Bogumiła, Małgorzaty, Diany",
    u"Barnaby, Radomiła, Feliksa",
    u"Janiny, Onufrego, Jana",
    u"Lucjana, Antoniego",
    u"Bazylego, Elizy, Walerego",
    u"Wita, Jolanty",
    u"Aliny, Benona, Anety",
    u"Laury, Marcjana, Alberta",
    u"Marka, Elżbiety",
    u"Gerwazego, Protazego, Romualda",
    u"Diny, Bogny, Florentyny",
    u"Alicji, Alojzego",
    u"Pauliny, Tomasza, Jana",
    u"Wandy, Zenona",
    u"Jana, Danuty",
    u"Łucji, Wilhelma, Prospera",
    u"Jana, Pawła",
    u"Maryli, Władysława, Cyryla",
    u"Leona, Ireneusza",
    u"Piotra, Pawła",
    u"Emilii, Lucyny",
    u"",
    // 7
    u"Haliny, Mariana, Ottona",
    u"Jagody, Urbana",
    u"Tomasza, Jacka, Anatola",
    u"Odona, Innocentego, Elżbiety",
    u"Marii, Antoniego, Karoliny",
    u"Dominiki, Gotarda, Łucji",
    u"Cyryla, Estery, Metodego",
    u"Adrianny, Edgara, Elżbiety",
    u"Lukrecji, Weroniki, Zenona",
    u"Filipa, Witalisa, Olafa",
    u"Olgi, Kaliny, Benedykta",
    u"Jana, Brunona, Feliksa",
    u"Henryka, Kingi, Ernesta",
    u"Bonawentury, Kamila",
    u"Henryka, Włodzimierza, Dawida",
    u"Marii, Benity, Eustachego",
    u"Anety, Bogdana, Jadwigi",
    u"Kamila, Szymona, Arnolda",
    u"Wincentego, Wodzisława, Marcina",
    u"Czesława, Hieronima, Małgorzaty",
    u"Daniela, Andrzeja, Wiktora",
    u"Magdaleny, Bolesławy, Wawrzyńca",
    u"Bogny, Joanny, Apolinarego",
    u"Kingi, Krystyny",
    u"Walentyny, Krzysztofa, Jakuba",
    u"Anny, Mirosławy, Grażyny",
    u"Lilii, Julii, Natalii",
    u"Aidy, Marceli, Wiktora",
    u"Marty, Olafa, Beatrycze",
    u"Julity, Piotra, Aldony",
    u"Ignacego, Heleny, Lubomira",
    // 8
    u"Justyny, Piotra, Nadziei",
    u"Gustawa, Alfonsa, Kariny",
    u"Lidii, Augusta, Nikodema",
    u"Dominika, Jana, Protazego",
    u"Marii, Oswalda, Stanisławy",
    u"Sławy, Stefana, Wincentego",
    u"Kajetana, Doroty, Donata",
    u"Cypriana, Emiliana, Dominika",
    u"Romana, Ryszarda, Edyty",
    u"Borysa, Filomeny, Wawrzyńca",
    u"Zuzanny, Klary, Lukrecji",
    u"Lecha, Innocentego, Euzebii",
    u"Hipolita, Diany, Kasjana",
    u"Alfreda, Euzebiusza, Atanazji",
    u"Marii, Napoleona, Stefana",
    u"Rocha, Stefana, Joachima",
    u"Jacka, Mirona, Anity",
    u"Heleny, Ilony, Bronisława",
    u"Bolesława, Juliana, Ludwika",
    u"Bernarda, Samuela, Sobiesława",
    u"Joanny, Kazimiery, Franciszka",
    u"Cezarego, Tymoteusza, Zygfryda",
    u"Filipa, Apolinarego, Róży",
    u"Bartłomieja, Jerzego, Michaliny",
    u"Ludwika, Luizy, Józefa",
    u"Marii, Aleksandra, Zefiryna",
    u"Moniki, Józefa, Cezarego",
    u"Augustyna, Patrycji, Sobiesława",
    u"Sabiny, Jana, Racibora",
    u"Róży, Szczęsnego, Feliksa",
    u"Ramony, Rajmunda, Bohdana",
    // 9
    u"Bronisławy, Idziego, Bronisława",
    u"Stefana, Wilhelma, Juliana",
    u"Izabeli, Szymona, Grzegorza",
    u"Idy, Rozalii, Róży",
    u"Doroty, Wawrzyńca, Teodora",
    u"Beaty, Eugenii, Zachariasza",
    u"Reginy, Melchiora, Domosława",
    u"Marii, Adrianny, Serafiny",
    u"Sergiusza, Piotra, Ścibora",
    u"Mikołaja, Łukasza, Aldony",
    u"Jacka, Prota, Feliksa",
    u"Marii, Gwidona, Radzimira",
    u"Aleksandra, Eugenii, Lubomira",
    u"Bernarda, Roksany, Cypriana",
    u"Albina, Nikodema, Marii",
    u"Edyty, Kornelii, Cypriana",
    u"Franciszka, Justyny, Lamberta",
    u"Stanisława, Ireny, Józefa",
    u"Januarego, Konstancji, Teodora",
    u"Filipiny, Eustachego, Fausty",
    u"Mateusza, Jonasza, Hipolita",
    u"Maurycego, Tomasza, Joachima",
    u"Tekli, Bogusława, Liwiusza",
    u"Gerarda, Teodora, Tomiry",
    u"Aurelii, Władysława, Kleofasa",
    u"Justyny, Cypriana, Damiana",
    u"Kosmy, Damiana, Wincentego",
    u"Wacława, Marka, Salomona",
    u"Michała, Gabriela, Rafała",
    u"Wery, Honoriusza, Hieronima",
    u"",
    // 10
    u"Danuty, Remigiusza, Teresy",
    u"Teofila, Sławomira, Dionizego",
    u"Teresy, Heliodora, Gerarda",
    u"Rozalii, Edwina, Franciszka",
    u"Placyda, Apolinarego, Faustyny",
    u"Artura, Brunona, Fryderyki",
    u"Marii, Marka, Justyny",
    u"Pelagii, Brygidy, Walerii",
    u"Arnolda, Dionizego, Ludwika",
    u"Pauliny, Franciszka, Daniela",
    u"Emila, Aldony, Marii",
    u"Eustachego, Serafina, Edwina",
    u"Edwarda, Teofila, Geraldyny",
    u"Kaliksta, Alana, Bernarda",
    u"Teresy, Jadwigi, Brunona",
    u"Jadwigi, Gawła, Ambrożego",
    u"Małgorzaty, Wiktora, Ignacego",
    u"Juliana, Łukasza",
    u"Ziemowita, Piotra, Pawła",
    u"Ireny, Kleopatry, Jana",
    u"Urszuli, Hilarego, Jakuba",
    u"Filipa, Kordiana, Salomei",
    u"Seweryna, Marleny, Teodora",
    u"Rafała, Marcina, Antoniego",
    u"Darii, Kryspina, Ingi",
    u"Ewarysta, Lucjana, Damiana",
    u"Iwony, Sabiny",
    u"Szymona, Tadeusza",
    u"Wioletty, Narcyza, Felicjana",
    u"Zenobii, Przemysława, Edmunda",
    u"Urbana, Augusta, Krzysztofa",
    // 11
    u"Seweryny, Wiktoryny, Andrzeja",
    u"Bohdany, Tobiasza, Bożydara",
    u"Huberta, Sylwii, Marcina",
    u"Karola, Olgierda, Emeryka",
    u"Elżbiety, Sławomira, Dominika",
    u"Leonarda, Feliksa, Ziemowita",
    u"Antoniego, Florentyny, Ernesta",
    u"Seweryna, Bogdana, Klaudiusza",
    u"Teodora, Aleksandra, Ursyna",
    u"Leny, Leona, Andrzeja",
    u"Marcina, Bartłomieja, Anny",
    u"Renaty, Witolda, Jozafata",
    u"Stanisława, Mikołaja",
    u"Emila, Serafina, Laurentego",
    u"Alberta, Leopolda, Idalii",
    u"Edmunda, Gertrudy, Marka",
    u"Grzegorza, Salomei, Elżbiety",
    u"Romana, Klaudyny, Karoliny",
    u"Elżbiety, Seweryna, Pawła",
    u"Edmunda, Feliksa, Rafała",
    u"Janusza, Konrada, Marii",
    u"Cecylii, Marka, Stefana",
    u"Klemensa, Felicyty, Adeli",
    u"Flory, Emmy, Jana",
    u"Katarzyny, Erazma, Beaty",
    u"Konrada, Sylwestra, Delfiny",
    u"Walerii, Maksymiliana",
    u"Zdzisława, Lesława, Stefana",
    u"Błażeja, Saturnina, Fryderyka",
    u"Andrzeja, Maury, Konstantego",
    u"",
    // 12
    u"Natalii, Eligiusza, Edmunda",
    u"Balbiny, Bibiany, Pauliny",
    u"Franciszka, Ksawerego, Kasjana",
    u"Barbary, Krystiana, Piotra",
    u"Sabiny, Krystyny, Edyty",
    u"Mikołaja, Jaremy, Emiliana",
    u"Ambrożego, Marcina, Sobiesława",
    u"Marii, Romy, Wirginiusza",
    u"Wiesława, Leokadii, Joanny",
    u"Julii, Danieli, Bogdana",
    u"Damazego, Waldemara, Daniela",
    u"Joanny, Aleksandra, Dagmary",
    u"Łucji, Otylii, Edmunda",
    u"Jana, Alfreda, Izydora",
    u"Niny, Celiny, Waleriana",
    u"Albiny, Zdzisławy, Alicji",
    u"Olimpii, Łazarza, Floriana",
    u"Gracjana, Bogusława, Laurencji",
    u"Urbana, Dariusza, Gabrieli",
    u"Bogumiły, Dominika, Zefiryna",
    u"Tomasza, Tomisława, Seweryny",
    u"Zenona, Honoraty, Franciszki",
    u"Wiktorii, Sławomiry, Jana",
    u"Adama, Ewy",
    u"Anastazji, Eugenii",
    u"Dionizego, Szczepana",
    u"Jana, Żanety, Fabioli",
    u"Teofili, Godzisława, Cezarego",
    u"Dawida, Tomasza, Dominika",
    u"Eugeniusza, Irmy, Sabiny",
    u"Melanii, Sylwestra",
};

// ---- public holidays ----

// Day number (days from 1899-12-30) of a date that exists.
int numerDnia(int year, int month, int day) {
    // The outcome of TryEncodeDate is not passed on, so the caller must hand in a date that
    // exists. The callers here do: they use the first of a month, 31 December or an Easter date.
    TDateTime d = 0;
    TryEncodeDate(year, month, day, d);
    return static_cast<int>(d);
}

// Easter Sunday of a Gregorian year (the anonymous Gregorian algorithm), as month and day.
void wielkanoc(int year, int& month, int& day) {
    // a is the year's place in the 19-year moon cycle, b the century part and c the year within
    // it. For 2025 they are 11, 20 and 25.
    const int a = year % 19, b = year / 100, c = year % 100;
    // Corrections that depend only on the century: d and e for the leap days dropped in most
    // century years, f and g for the slow drift of the moon cycle. 2025 gives d = 5, e = 0, f = 1,
    // g = 6.
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    // Days from 21 March to the spring full moon, 0 to 29. For 2025: (209 + 20 - 5 - 6 + 15) % 30
    // = 23, which is 13 April.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    // Days from the day after the full moon on to the Sunday, 0 to 6. The 32 keeps the dividend
    // from going below zero, as h is at most 29 and k at most 3; a negative one would give a
    // negative remainder in C++. For 2025: (32 + 0 + 12 - 23 - 1) % 7 = 6.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    // 1 in the rare years whose Sunday would come out a week too late, else 0. In 1954 the sum is
    // 16 + 308 + 132 = 456, so m = 1 and Easter moves from 25 to 18 April.
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21, so a sum of 0 days gives 22 March, the earliest Easter, and the division
    // carries into April. For 2025: 23 + 6 + 114 = 143, and 143 / 31 = 4 with remainder 19, so 20
    // April.
    month = (h + l - 7 * m + 114) / 31;
    day = (h + l - 7 * m + 114) % 31 + 1;
}

// Easter as a day number, so that the distance of a day from it is a plain subtraction. The
// formula yields only dates from 22 March to 25 April, which exist in each year, as numerDnia
// requires.
int numerWielkanocy(int year) {
    int m, d;
    wielkanoc(year, m, d);
    return numerDnia(year, m, d);
}

// Holidays on a fixed date, with the years they were introduced.
bool swietoStale(int year, int month, int day) {
    // Month and day in one number; a day stays below 100, so no two dates share a key. 3 May is
    // 503, 11 November is 1111.
    switch (month * 100 + day) {
    // These dates count whatever the year; only the two cases below look at it.
    case 101: case 501: case 503: case 815: case 1101: case 1111: case 1225: case 1226:
        return true;
    // 6 January 2010, a Wednesday, still comes out as a working day; 6 January 2011 is a holiday.
    case 106:
        return year >= 2011;
    // NazwaSwieta tests the same year for the name of this day, so the two must change together.
    case 1224:
        return year >= 2025;
    default:
        return false;
    }
}

// Movable holidays by days after Easter Sunday: Easter Sunday, Easter Monday, Pentecost Sunday,
// Corpus Christi.
bool swietoRuchome(int poWielkanocy) {
    // 49 days are seven full weeks, hence a Sunday; 60 are eight weeks and four days, hence a
    // Thursday. In 2025 they give 8 June and 19 June. The latest Easter plus 60 days is 24 June,
    // so comparing a day with the Easter of its own year is enough.
    return poWielkanocy == 0 || poWielkanocy == 1 || poWielkanocy == 49 || poWielkanocy == 60;
}

// Works out a single day from its number, by the same two rules that fill the table. A year below
// 1 is answered before Easter is reckoned for it.
bool swietoDnia(int numer) {
    int y, m, d;
    DecodeDate(numer, y, m, d);
    if (y < 1) return false;
    return swietoStale(y, m, d) || swietoRuchome(numer - numerWielkanocy(y));
}

// A day carries one of these bits or none, never both. None means a Saturday or Sunday that is not
// a public holiday, so "not a holiday" does not mean "working day".
enum : uint8_t { kSwieto = 1, kRoboczy = 2 };

// The holiday is decided first, so one that falls on a weekday is not a working day. In 2025:
// Thursday 1 May and Saturday 3 May give kSwieto, Sunday 4 May gives 0, Monday 5 May gives
// kRoboczy.
uint8_t flagi(int numer, bool swieto) {
    if (swieto) return kSwieto;
    const int dow = DayOfWeek(numer);  // 1 = Sunday, 7 = Saturday
    return dow != 1 && dow != 7 ? kRoboczy : 0;
}

// Flags of every day of the years most dates fall in, built once.
struct TablicaDni {
    // Both years are included. At one byte a day the 300 years take 109573 bytes; other years get
    // the same answers from flagiDnia, only more slowly.
    static constexpr int kPierwszyRok = 1900, kOstatniRok = 2199;
    int pierwszy = 0;
    std::vector<uint8_t> dni;

    // Easter is reckoned once a year and the day number once a month; the days within a month
    // follow by adding 1, which spares an encoding of each date.
    TablicaDni() {
        pierwszy = numerDnia(kPierwszyRok, 1, 1);
        // The + 1 counts the last day too, so that 31 December of the last year has its own entry.
        dni.assign(numerDnia(kOstatniRok, 12, 31) - pierwszy + 1, 0);
        for (int y = kPierwszyRok; y <= kOstatniRok; ++y) {
            const int easter = numerWielkanocy(y);
            for (int m = 1; m <= 12; ++m) {
                const int ile = DaysInAMonth(y, m), start = numerDnia(y, m, 1);
                for (int d = 1; d <= ile; ++d) {
                    const int n = start + d - 1;
                    // The index is the distance from 1 January of the first year: that day is 0,
                    // and 1 January 1901 is 365. A change to swietoStale or swietoRuchome reaches
                    // the table and the days outside it alike, as both paths call them.
                    dni[size_t(n - pierwszy)] = flagi(n, swietoStale(y, m, d) || swietoRuchome(n - easter));
                }
            }
        }
    }
};

// Built at the first call and only read afterwards. C++ lets one thread build a local static while
// others wait, so no lock is needed here.
const TablicaDni& tablica() {
    static const TablicaDni t;
    return t;
}

// Flags of a day number; days outside the table are computed.
uint8_t flagiDnia(int numer) {
    const TablicaDni& t = tablica();
    // The conversion to unsigned makes one comparison check both ends: a day before the table
    // gives a negative difference, which wraps to a huge index. 31 December 1899 is day 1 and the
    // table starts at day 2, so -1 becomes 4294967295 and the day is computed instead.
    const unsigned i = static_cast<unsigned>(numer - t.pierwszy);
    if (i < t.dni.size()) return t.dni[i];
    return flagi(numer, swietoDnia(numer));
}

// Day numbers only for finite dates in the type's range (1-01-01 .. 9999-12-31).
bool wZakresie(TDateTime date) { return date > -693594.0 && date < 2958466.0; }

// Occasions on a fixed date.
struct Okazja {
    // Month from 1 and day of the month, compared as they come from DecodeDate.
    int miesiac, dzien;
    const char16_t* nazwa;
};
// Names only: an entry here does not make a day free, that is decided by swietoStale and
// swietoRuchome. Many of these days are ordinary ones, such as 21 January. The search takes the
// first match, so a date should stand here once. The 24 December entry is reached only for years
// before 2025.
constexpr Okazja kOkazje[] = {
    {1, 1, u"Nowy Rok"},
    {1, 6, u"Trzech Króli"},
    {1, 21, u"Dzień Babci"},
    {1, 22, u"Dzień Dziadka"},
    {2, 14, u"Dzień Zakochanych"},
    {3, 8, u"Dzień Kobiet"},
    {5, 1, u"św. Józefa Robotnika albo Święto Pracy"},
    {5, 3, u"Święto Konstytucji"},
    {5, 8, u"Dzień Zwycięstwa"},
    {5, 26, u"Dzień Matki"},
    {6, 1, u"Dzień Dziecka"},
    {6, 23, u"Dzień Ojca"},
    {8, 15, u"Wniebowzięcie Najświętszej Maryi Panny"},
    {11, 1, u"Wszystkich Świętych albo Święto Zmarłych"},
    {11, 2, u"Zaduszki"},
    {11, 11, u"Święto Niepodległości"},
    {11, 29, u"Andrzejki"},
    {12, 24, u"Wigilia"},
    {12, 25, u"Boże Narodzenie"},
    {12, 26, u"św. Szczepana"},
    {12, 31, u"Sylwester"},
};

// Zodiac signs in the genitive, Aries first, and the last day of the earlier sign in each month.
constexpr const char16_t* kZnaki[12] = {u"Barana", u"Byka",    u"Bliźniąt",   u"Raka",
                                        u"Lwa",    u"Panny",   u"Wagi",       u"Skorpiona",
                                        u"Strzelca", u"Koziorożca", u"Wodnika", u"Ryb"};
// Indexed by month from January, unlike kZnaki, which starts at Aries; ZnakZodiaku shifts between
// the two. Entry 3 is April: the 20th is still "Barana", the 21st is "Byka".
constexpr int kGraniceZnakow[12] = {20, 20, 20, 20, 21, 21, 22, 22, 22, 23, 22, 21};

}  // namespace

// A month outside 1 to 12 has 0 days, which a caller can tell from a real length. The year matters
// for February alone and is not checked.
uint16_t DniWMiesiacu(int month, int year) {
    if (month < 1 || month > 12) return 0;
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // Century years are leap only when divisible by 400: 2024 and 2000 give 29, 1900 and 2100
        // give 28.
        return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 29 : 28;
    default:
        return 31;
    }
}

// The dash marks a month or day out of range, while a day that passes the check but does not
// exist, such as 31 April, gives the empty text of its slot.
QString Imieniny(int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return QStringLiteral("-");
    // Each month takes 31 slots whatever its length, so 24 December is 11 * 31 + 23 = 364 and the
    // last index is 371. The empty rows of the table hold this spacing: leaving one out would
    // shift the names of the days after it.
    return QString::fromUtf16(kImieniny[size_t((month - 1) * 31 + day - 1)]);
}

// Years are limited to those the date type covers. The 0 for other years cannot be mistaken for an
// Easter, since day 0 is 30 December 1899. Years before the Gregorian calendar was introduced are
// reckoned by its rules as well.
TDateTime DataWielkanocy(int year) {
    if (year < 1 || year > 9999) return 0;
    return numerWielkanocy(year);
}

// True for public holidays only; an ordinary Sunday gives false, so a caller who wants all free
// days should ask DzienRoboczy. The range check comes first because the day number must fit an int
// and the calendar: NaN fails both of its comparisons and infinity one, so neither gets as far as
// DateOf.
bool DzienSwiateczny(TDateTime date) {
    return wZakresie(date) && (flagiDnia(DateOf(date)) & kSwieto);
}

// Looks at the weekday alone, so a Saturday that is also a public holiday still gives true. A date
// out of range gives false, here and in the other yes-or-no questions below.
bool JestSobota(TDateTime date) { return wZakresie(date) && DayOfWeek(date) == 7; }

// Easter and Pentecost are Sundays too, so for them both this and DzienSwiateczny are true.
bool JestNiedziela(TDateTime date) { return wZakresie(date) && DayOfWeek(date) == 1; }

// Not the opposite of DzienSwiateczny: an ordinary Saturday gives false in both, and so does a
// date out of range. Negating the result therefore also turns an invalid date into a free day.
bool DzienRoboczy(TDateTime date) {
    return wZakresie(date) && (flagiDnia(DateOf(date)) & kRoboczy);
}

// Names the occasion of a day, whether the day is free or not; a text here must not be read as a
// day off. The empty text stands for a day without an occasion as well as for a date out of range.
QString NazwaSwieta(TDateTime date) {
    if (!wZakresie(date)) return {};
    // The time of day is dropped first, so that the distance from Easter comes out in whole days.
    const int numer = DateOf(date);
    int y, m, d;
    DecodeDate(numer, y, m, d);
    if (y < 1) return {};
    // Movable days are asked before the fixed ones, because they can share a date and only one
    // name is returned. In 2016 Easter was on 27 March, so day 60 was 26 May: the answer is "Boże
    // Ciało", not "Dzień Matki".
    switch (numer - numerWielkanocy(y)) {
    case 0:
        return QStringLiteral("Wielkanoc");
    case 1:
        return QStringLiteral("Lany Poniedziałek");
    case 60:
        return QStringLiteral("Boże Ciało");
    case 49:
        return QStringLiteral("Zielone Świątki");
    default:
        break;
    }
    // Christmas Eve is named as the public holiday it has been since 2025.
    if (m == 12 && d == 24 && y >= 2025) return QStringLiteral("Wigilia Bożego Narodzenia");
    // The year plays no part here: 6 January 2010 is named "Trzech Króli" although DzienSwiateczny
    // gives false for it.
    for (const Okazja& o : kOkazje)
        if (o.miesiac == m && o.dzien == d) return QString::fromUtf16(o.nazwa);
    return {};
}

// Each month is split between two signs, so the month gives a pair and the day picks one of them.
// Texts are in the genitive, to follow a word such as "znak".
QString ZnakZodiaku(TDateTime date) {
    if (!wZakresie(date)) return {};
    int y, m, d;
    DecodeDate(date, y, m, d);
    // Keeps the index into kGraniceZnakow within its twelve entries.
    if (m < 1 || m > 12) return {};
    // The sign the month opens with, counted from Aries: April gives 12 % 12 = 0, "Barana", and
    // January gives 9, "Koziorożca".
    const int wczesniejszy = (m + 8) % 12;
    // The limit day still belongs to the earlier sign: 20 January gives "Koziorożca", 21 January
    // "Wodnika". The second % 12 is needed for March, where the earlier sign is 11, "Ryb", and the
    // next must wrap to 0: 21 March gives "Barana".
    return QString::fromUtf16(kZnaki[d <= kGraniceZnakow[m - 1] ? wczesniejszy : (wczesniejszy + 1) % 12]);
}
