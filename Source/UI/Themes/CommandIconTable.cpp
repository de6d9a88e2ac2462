/*
 * Answers which icon id a command's button shows, given its state or style, its button type and
 * whether small pictures are wanted. Compact rows of ids are expanded, on the first lookup that
 * needs them, into eight ids per entry, one per icon style. A lookup by state first asks the theme
 * for the style. The lookup by style then tries the small-size table if asked to, and otherwise,
 * or on a miss there, the main table, where the button type picks among a command's entries. An
 * unknown command or a style out of range gives 0.
 */
#include "Source/UI/Themes/Theme.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>

namespace nv {

namespace {

// One icon id per icon style: light normal, hover, pressed, disabled, then the same four of the dark theme.
using IconVector = std::array<int, 8>;

// A command and the lowest of its three consecutive icon ids. The array a row stands in, not the
// row itself, decides which pattern expands it, so moving a row to another array changes its
// pictures.
struct CPatternRow {
    int command;
    int base;
};
// For pictures whose grey one does not follow the other two. The white picture has no field of its
// own: it must be colour + 1.
struct CPatternCRow {
    int command;
    int colour;
    int grey;
};
// For commands whose ids fit no pattern. The eight ids stand in style order and are used
// unchanged.
struct CFullRow {
    int command;
    IconVector icons;
};

// A family's member has a colour, a white and a grey picture. Light buttons show the colour one, pressed ones
// and every dark one the white one, disabled ones the grey one. The families number their three pictures in one
// of three ways.
// Pattern A: white, colour, grey from the base id (the toolbars).
IconVector PatternA(int b) {
    // Base 548 gives 549, 549, 548, 550 in the light theme and 548, 548, 548, 550 in the dark one.
    return {b + 1, b + 1, b, b + 2, b, b, b, b + 2};
}
// Pattern B: colour, white, grey from the base id (the palettes, a few toolbar and console pictures).
IconVector PatternB(int b) {
    // Base 41000 gives 41000, 41000, 41001, 41002 in the light theme and 41001, 41001, 41001,
    // 41002 in the dark one.
    return {b, b, b + 1, b + 2, b + 1, b + 1, b + 1, b + 2};
}
// Pattern C: colour and white side by side, grey elsewhere (the task window, the guitar-chord tools).
IconVector PatternC(int c, int g) {
    // Colour 64305 with grey 64308 gives 64305, 64305, 64306, 64308 in the light theme, then 64306
    // three times and 64308 in the dark one.
    return {c, c, c + 1, g, c + 1, c + 1, c + 1, g};
}

// Two commands may share pictures, as 34110 and 34111 do with base 673. A command should have a
// row in just one of the arrays that feed the main table: a second row would not replace the first
// but become a second entry, reached by button type.
constexpr CPatternRow kPatternA[] = {
    {142, 801},      {143, 805},     {365, 769},   {371, 797},   {372, 793},   {373, 785},   {374, 773},
    {375, 560},      {22442, 705},   {22460, 681}, {22464, 852}, {32771, 789}, {32805, 809}, {32807, 528},
    {32808, 516},    {32810, 848},   {32819, 870}, {32820, 866}, {32834, 612}, {32836, 600}, {32851, 677},
    {32853, 757},    {32855, 624},   {32872, 616}, {32877, 544}, {32924, 713}, {32988, 588}, {32989, 580},
    {33131, 697},    {33132, 689},   {33133, 693}, {33134, 685}, {33159, 572}, {33173, 781}, {33174, 604},
    {33176, 709},    {33186, 620},   {33194, 777}, {33207, 608}, {34103, 717}, {34107, 765}, {34109, 813},
    {34110, 673},    {34111, 673},   {57601, 520}, {57603, 548}, {57607, 532}, {57634, 504}, {57635, 508},
    {57637, 524},    {57643, 564},   {57644, 540}, {57651, 556}, {63505, 596}, {63506, 592}, {647958, 648},
    {647965, 64333}, {647966, 64337}};
// The bases do not run in step with the commands, so a base cannot be worked out from its
// neighbours: 16409 has 41036, 16410 has 41044 and 16412 has 41040.
constexpr CPatternRow kPatternB[] = {
    {16400, 41000}, {16401, 41004}, {16402, 41008}, {16403, 41012}, {16404, 41016}, {16405, 41020}, {16406, 41024},
    {16407, 41028}, {16408, 41032}, {16409, 41036}, {16410, 41044}, {16411, 41048}, {16412, 41040}, {16413, 41052},
    {16414, 41064}, {16415, 41068}, {16416, 41072}, {16417, 41076}, {16418, 41080}, {16419, 41084}, {16420, 41088},
    {16421, 41092}, {16422, 41193}, {16423, 41197}, {16424, 41201}, {16425, 41205}, {16426, 41209}, {16427, 41213},
    {16428, 41217}, {16429, 41221}, {16430, 41225}, {16431, 41189}, {16432, 41056}, {16433, 41060}, {16434, 41109},
    {16435, 41113}, {16436, 41097}, {16437, 41117}, {16438, 41121}, {16439, 41105}, {16440, 41125}, {16441, 41129},
    {16442, 41133}, {16443, 41137}, {16444, 41141}, {16445, 41145}, {16446, 41149}, {16447, 41229}, {16448, 41233},
    {16449, 41273}, {16450, 41237}, {16451, 41269}, {16452, 41245}, {16453, 41249}, {16454, 41253}, {16455, 41257},
    {16456, 41441}, {16457, 41449}, {16458, 41385}, {16459, 41373}, {16460, 41377}, {16461, 41381}, {16462, 41405},
    {16463, 41409}, {16464, 41417}, {16465, 41401}, {16466, 41429}, {16467, 41425}, {16468, 41389}, {16469, 41393},
    {16470, 41413}, {16471, 41433}, {16472, 41437}, {16473, 41397}, {16474, 41277}, {16475, 41281}, {16476, 41285},
    {16477, 41289}, {16478, 41293}, {16479, 41297}, {16480, 41301}, {16481, 41305}, {16482, 41313}, {16483, 41321},
    {16484, 41329}, {16485, 41337}, {16486, 41345}, {16487, 41353}, {16488, 41361}, {16489, 41369}, {16490, 41317},
    {16491, 41325}, {16492, 41333}, {16493, 41341}, {16494, 41349}, {16495, 41357}, {16496, 41365}, {16497, 41309},
    {16498, 41161}, {16499, 41165}, {16500, 41169}, {16501, 41173}, {16502, 41177}, {16503, 41185}, {16504, 41561},
    {16505, 41565}, {16506, 41501}, {16507, 41505}, {16508, 41513}, {16509, 41517}, {16510, 41521}, {16511, 41525},
    {16512, 41533}, {16513, 41537}, {16514, 41541}, {16515, 41545}, {16516, 41553}, {16517, 41557}, {16518, 41453},
    {16519, 41457}, {16520, 41461}, {16521, 41465}, {16522, 41469}, {16523, 41473}, {16524, 41477}, {16525, 41481},
    {16526, 41485}, {16527, 41489}, {16528, 41497}, {16532, 41685}, {16533, 41677}, {16534, 41657}, {16535, 41689},
    {16536, 41577}, {16537, 41585}, {16538, 41593}, {16539, 41601}, {16540, 41609}, {16541, 41617}, {16542, 41625},
    {16543, 41633}, {16544, 41641}, {16545, 41649}, {16546, 41261}, {16547, 41265}, {16548, 41101}, {16549, 41661},
    {16550, 41665}, {16551, 41681}, {16552, 41493}, {16554, 41509}, {16555, 41549}, {16556, 41153}, {16557, 41157},
    {16558, 41529}, {16559, 41421}, {16560, 41445}, {16561, 41181}, {16562, 41693}, {16563, 41724}, {16564, 41728},
    {16565, 41732}, {16566, 41736}, {16567, 41740}, {16574, 64341}, {16575, 64345}, {16577, 64522}, {16578, 647974},
    {22411, 874},   {32925, 64729}, {32935, 64708}, {32957, 41673}, {64271, 878},   {64275, 882},   {64349, 64350},
    {64703, 64704}, {64719, 64720}};
constexpr CPatternCRow kPatternC[] = {{335, 64305, 64308},   {32914, 41697, 64238}, {63528, 41700, 64240},
                                      {63529, 41712, 64237}, {63530, 41703, 64244}, {647959, 1024, 64294},
                                      {647960, 1028, 64300}, {647961, 1032, 64298}, {647962, 1036, 64290},
                                      {647963, 1040, 64292}, {647964, 1044, 64296}};
// These rows have a hover picture of their own in the light theme: 1171 shows 661 at rest, 663
// under the mouse, 660 pressed and 662 disabled. Ids may repeat within a row: 902 uses 647905 for
// three dark styles, and 647968 uses 64266 for hover and 64267 for disabled in both themes.
constexpr CFullRow kFullRows[] = {{902, {40916, 40917, 40918, 40919, 647905, 647905, 647905, 647904}},
                                  {903, {40912, 40913, 40914, 40915, 647903, 647903, 647903, 647902}},
                                  {904, {40904, 40905, 40906, 40907, 647899, 647899, 647899, 647898}},
                                  {905, {40908, 40909, 40910, 40911, 647901, 647901, 647901, 647900}},
                                  {906, {40900, 40901, 40902, 40903, 647897, 647897, 647897, 647896}},
                                  {1171, {661, 663, 660, 662, 647914, 647916, 647913, 647915}},
                                  {1172, {665, 667, 664, 666, 647918, 647920, 647917, 647919}},
                                  {1173, {653, 655, 652, 654, 647910, 647912, 647909, 647911}},
                                  {32839, {629, 631, 628, 630, 64782, 64782, 64781, 64783}},
                                  {33189, {645, 647, 644, 646, 64794, 64794, 64793, 647895}},
                                  {647906, {633, 635, 632, 634, 64785, 64785, 64784, 64786}},
                                  {647907, {637, 639, 636, 638, 64788, 64788, 64787, 64789}},
                                  {647908, {641, 643, 640, 642, 64791, 64791, 64790, 64792}},
                                  {647967, {64262, 64264, 64263, 64265, 647937, 647940, 647938, 647939}},
                                  {647968, {20815, 64266, 20814, 64267, 647955, 64266, 647954, 64267}},
                                  {647970, {64258, 64260, 64259, 64261, 647933, 647936, 647934, 647935}},
                                  {647971, {64281, 64283, 64280, 64282, 647926, 647928, 647925, 647927}},
                                  {647972, {64285, 64287, 64284, 64286, 647930, 647932, 647929, 647931}},
                                  {647973, {64277, 64279, 64276, 64278, 647922, 647924, 647921, 647923}}};
// Small pictures, expanded with pattern B. Command 16447 starts at 64559 here but at 41229 in
// kPatternB. The array need not be complete, because a command without a row here, such as 16400,
// falls back to its picture in the main table.
constexpr CPatternRow kSmallSize[] = {
    {16447, 64559}, {16448, 64563}, {16449, 64595}, {16450, 64567}, {16451, 64591}, {16452, 64575}, {16453, 64579},
    {16454, 64583}, {16455, 64587}, {16456, 64555}, {16457, 64527}, {16458, 64543}, {16459, 64531}, {16460, 64535},
    {16461, 64539}, {16462, 64362}, {16463, 64366}, {16464, 64374}, {16465, 64358}, {16466, 64390}, {16467, 64386},
    {16468, 64547}, {16469, 64551}, {16470, 64370}, {16471, 64394}, {16472, 64398}, {16473, 64354}, {16474, 64667},
    {16475, 64671}, {16476, 64675}, {16477, 64679}, {16478, 64683}, {16479, 64687}, {16480, 64691}, {16481, 64695},
    {16482, 64599}, {16483, 64607}, {16484, 64615}, {16485, 64623}, {16486, 64631}, {16487, 64639}, {16488, 64647},
    {16489, 64655}, {16490, 64603}, {16491, 64611}, {16492, 64619}, {16493, 64627}, {16494, 64635}, {16495, 64643},
    {16496, 64651}, {16497, 64699}, {16504, 64462}, {16505, 64466}, {16506, 64402}, {16507, 64406}, {16508, 64414},
    {16509, 64418}, {16510, 64422}, {16511, 64426}, {16512, 64434}, {16513, 64438}, {16514, 64442}, {16515, 64446},
    {16516, 64454}, {16517, 64458}, {16518, 64470}, {16519, 64474}, {16520, 64478}, {16521, 64482}, {16522, 64486},
    {16523, 64490}, {16524, 64494}, {16525, 64498}, {16526, 64502}, {16527, 64506}, {16528, 64514}, {16546, 64659},
    {16547, 64663}, {16552, 64510}, {16554, 64410}, {16555, 64450}, {16558, 64430}, {16559, 64378}, {16560, 64382},
    {16562, 64518}, {16578, 647977}};

// Commands that show a toolbar picture on tool-bar buttons (type 0) and another on palette, tool-search and
// task-window buttons (every greater type).
struct CTwoEntryRow {
    int command;
    int toolbarBase;
    // Chooses how secondBase is expanded: pattern C when true, pattern B when false. The first
    // entry is built with pattern A in either case.
    bool secondIsPatternC;
    int secondBase;
    // Read only when secondIsPatternC is set; the pattern B rows leave it at 0.
    int secondGrey;
};
// For the light normal style, 57600 ends up with 513 (pattern A from 512) and 41709 (pattern C),
// and 16529 with 585 and 41569.
constexpr CTwoEntryRow kTwoEntryRows[] = {{16529, 584, false, 41569, 0},    {16530, 576, false, 41573, 0},
                                          {16531, 568, false, 41669, 0},    {32863, 536, true, 41718, 64239},
                                          {32867, 552, true, 41721, 64241}, {57600, 512, true, 41709, 64242}};

// The palettes' empty placeholders show themselves in every style.
constexpr int kConstantRows[] = {41096, 41744};

using MainTable = std::multimap<int, IconVector>;
using SmallSizeTable = std::map<int, IconVector>;

// Collects the rows of every array but kSmallSize. The order of the loops has no effect between
// different commands; it matters only for a command that is entered more than once.
MainTable BuildMainTable() {
    MainTable table;
    for (const CPatternRow& row : kPatternA)
        table.emplace(row.command, PatternA(row.base));
    for (const CPatternRow& row : kPatternB)
        table.emplace(row.command, PatternB(row.base));
    for (const CPatternCRow& row : kPatternC)
        table.emplace(row.command, PatternC(row.colour, row.grey));
    for (int id : kConstantRows)
        table.emplace(id, IconVector{id, id, id, id, id, id, id, id});
    for (const CFullRow& row : kFullRows)
        table.emplace(row.command, row.icons);
    // A multimap keeps the entries of one key in the order they were inserted: tool bar first.
    for (const CTwoEntryRow& row : kTwoEntryRows) {
        // This entry has to go in before the next one: swapped, tool-bar buttons would get the
        // palette picture and palettes the tool-bar one.
        table.emplace(row.command, PatternA(row.toolbarBase));
        table.emplace(row.command,
                      row.secondIsPatternC ? PatternC(row.secondBase, row.secondGrey) : PatternB(row.secondBase));
    }
    return table;
}

// A plain map is enough, as a small lookup ignores the button type and needs one entry per
// command. If a command were listed twice, its first row would win, because emplace does not
// overwrite.
SmallSizeTable BuildSmallSizeTable() {
    SmallSizeTable table;
    for (const CPatternRow& row : kSmallSize)
        table.emplace(row.command, PatternB(row.base));
    return table;
}

// Built on first use (a function-local static: one thread builds, the others wait; a failed build is retried by
// the next caller) and only read afterwards.
const MainTable& GetMainTable() {
    static const MainTable table = BuildMainTable();
    return table;
}

// Works like GetMainTable, but separately, so this table is not built until a small picture is
// first asked for.
const SmallSizeTable& GetSmallSizeTable() {
    static const SmallSizeTable table = BuildSmallSizeTable();
    return table;
}

} // namespace

// GetIconStyle is virtual, so the theme object decides between the light and the dark half of the
// vector. For command 1171 a pressed button becomes style 2 and icon 660 in the light theme, style
// 6 and icon 647913 in the dark one.
int CTheme::GetButtonIconId(int commandId, const ButtonState& state, const ButtonType& type, bool bSmallSize) const {
    return GetButtonIconId(commandId, GetIconStyle(state), type, bSmallSize);
}

int CTheme::GetButtonIconId(int commandId, const IconStyle& style, const ButtonType& type, bool bSmallSize) const {
    // A vector holds eight ids: a style outside them names no icon, rather than a neighbour's memory.
    if (style < LightNormal || style > DarkDisabled)
        return 0;
    // The check above keeps this within 0 to 7; a negative style would turn into a huge index
    // here.
    const auto index = static_cast<std::size_t>(style);
    if (bSmallSize) {
        const SmallSizeTable& small = GetSmallSizeTable();
        // A miss is not a failure: control goes on to the main table and the caller gets the
        // ordinary picture instead of 0.
        if (const auto found = small.find(commandId); found != small.end())
            return found->second[index];
    }
    const MainTable& table = GetMainTable();
    const auto [first, last] = table.equal_range(commandId);
    // This return must come before the clamp, which needs at least one entry: with a count of 0
    // its upper bound would be -1, below its lower bound.
    if (first == last)
        return 0;
    // The type picks among a command's entries; a negative type counts as the first, one past the end as the last.
    const auto count = static_cast<int>(std::distance(first, last));
    // With the two entries of 57600, type 0 gives step 0, while types 1 and 5 both give step 1. A
    // command with a single entry gets step 0 whatever the type, so the type is simply ignored for
    // it.
    const int step = std::clamp(static_cast<int>(type), 0, count - 1);
    return std::next(first, step)->second[index];
}

} // namespace nv
