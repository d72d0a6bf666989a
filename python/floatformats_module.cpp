// The Python module's compiled part, floatformats._floatformats: numpy arrays
// of values or texts into patterns of any format, patterns back into values,
// and the command line's record of one input. The loops run without the GIL
// over arrays of any shape and strides. floatformats/__init__.py checks the
// arguments' types and documents the calls users make.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <floatformats/Convert.h>
#include <floatformats/Explain.h>
#include <floatformats/FloatFormat.h>
#include <floatformats/NumberText.h>
#include <floatformats/Pattern.h>
#include <floatformats/Record.h>
#include <floatformats/ValueRounding.h>

namespace py = pybind11;
namespace ff = floatformats;

namespace {

ff::TFloatFormat FormatNamed(const std::string& name) {
    ff::TFloatFormat format;
    if (!ff::FormatByName(name, format))
        throw py::value_error("unknown format: " + py::repr(py::str(name)).cast<std::string>());
    return format;
}

ff::TOptions OptionsNamed(const std::string& rounding, const std::string& path,
                          const std::string& overflow) {
    ff::TOptions options = ff::TOptions{}.withSyntax(ff::syC);
    if (!ff::RoundingByName(rounding, options.rounding))
        throw py::value_error("unknown rounding: " +
                              py::repr(py::str(rounding)).cast<std::string>());
    if (!ff::PathByName(path, options.path))
        throw py::value_error("unknown path: " + py::repr(py::str(path)).cast<std::string>());
    if (!ff::OverflowByName(overflow, options.overflow))
        throw py::value_error("unknown overflow: " +
                              py::repr(py::str(overflow)).cast<std::string>());
    return options;
}

// An N-dimensional walk over an array in C order: f(element, flat index).
// The last axis runs in the inner loop.
template <typename F>
void ForEach(const char* data, const std::vector<py::ssize_t>& shape,
             const std::vector<py::ssize_t>& strides, F&& f) {
    const std::size_t dims = shape.size();
    std::size_t count = 1;
    for (const py::ssize_t n : shape)
        count *= static_cast<std::size_t>(n);
    if (count == 0)
        return;
    if (dims == 0) {
        f(data, std::size_t{0});
        return;
    }
    const py::ssize_t inner = shape[dims - 1];
    const py::ssize_t step = strides[dims - 1];
    std::vector<py::ssize_t> index(dims, 0);
    std::size_t flat = 0;
    const char* row = data;
    while (true) {
        const char* element = row;
        for (py::ssize_t i = 0; i < inner; ++i, element += step)
            f(element, flat++);
        // The next row: the outer axes count up like an odometer.
        std::size_t axis = dims - 1;
        while (axis > 0) {
            --axis;
            row += strides[axis];
            if (++index[axis] < shape[axis])
                break;
            row -= strides[axis] * shape[axis];
            index[axis] = 0;
            if (axis == 0)
                return;
        }
        if (dims == 1)
            return;
    }
}

std::string DtypeName(const py::dtype& dtype) {
    return dtype.attr("name").cast<std::string>();
}

std::vector<py::ssize_t> ShapeOf(const py::array& a) {
    return {a.shape(), a.shape() + a.ndim()};
}
std::vector<py::ssize_t> StridesOf(const py::array& a) {
    return {a.strides(), a.strides() + a.ndim()};
}

// A flat index in C order as the index of an array of that shape: "3" or
// "(1, 2)".
std::string IndexText(std::size_t flat, const std::vector<py::ssize_t>& shape) {
    if (shape.size() == 1)
        return std::to_string(flat);
    std::vector<std::size_t> index(shape.size());
    for (std::size_t axis = shape.size(); axis-- > 0;) {
        const auto n = static_cast<std::size_t>(shape[axis]);
        index[axis] = flat % n;
        flat /= n;
    }
    // Piece by piece: GCC 12 warns on "(" + std::string under link-time optimisation.
    std::string text = "(";
    for (std::size_t i = 0; i < index.size(); ++i) {
        if (i > 0)
            text.append(", ");
        text.append(std::to_string(index[i]));
    }
    text.append(")");
    return text;
}

// Stores patterns of a format into an array of its width's unsigned type;
// over 64 bits, two uint64 per pattern: the low word, then the high word.
struct PatternOutput {
    py::array patterns;
    py::array_t<std::uint8_t> flags;
    char* data = nullptr;
    std::uint8_t* flagData = nullptr;
    std::size_t bits = 0;

    PatternOutput(const ff::TFormatLayout& layout, std::vector<py::ssize_t> shape, bool wantFlags)
        : bits(layout.bits) {
        std::vector<py::ssize_t> flagShape = shape;
        if (bits > 64)
            shape.push_back(2);
        patterns = bits <= 8    ? py::array(py::dtype::of<std::uint8_t>(), shape)
                   : bits <= 16 ? py::array(py::dtype::of<std::uint16_t>(), shape)
                   : bits <= 32 ? py::array(py::dtype::of<std::uint32_t>(), shape)
                                : py::array(py::dtype::of<std::uint64_t>(), shape);
        data = static_cast<char*>(patterns.mutable_data());
        if (wantFlags) {
            flags = py::array_t<std::uint8_t>(flagShape);
            flagData = flags.mutable_data();
        }
    }

    // The loop of one input kind, specialised on the output's width.
    template <typename Round>
    void Fill(Round&& round) {
        if (bits <= 8)
            FillAs<std::uint8_t>(round);
        else if (bits <= 16)
            FillAs<std::uint16_t>(round);
        else if (bits <= 32)
            FillAs<std::uint32_t>(round);
        else
            FillAs<std::uint64_t>(round);
    }

    template <typename Word, typename Round>
    void FillAs(Round& round) {
        auto* out = reinterpret_cast<Word*>(data);
        const bool wide = bits > 64;
        std::uint8_t* flagOut = flagData;
        round([out, wide, flagOut](std::size_t i, const ff::TRoundedValue& r) {
            if (wide) {
                out[2 * i] = static_cast<Word>(r.low);
                out[2 * i + 1] = static_cast<Word>(r.high);
            } else {
                out[i] = static_cast<Word>(r.low);
            }
            if (flagOut != nullptr)
                flagOut[i] = static_cast<std::uint8_t>(r.flags);
        });
    }

    py::object Result() const {
        if (flagData != nullptr)
            return py::make_tuple(patterns, flags);
        return patterns;
    }
};

// long double's format here: the x87's, or something else the module does
// not read.
constexpr bool kLongDoubleIsExtended = std::numeric_limits<long double>::digits == 64;

template <typename T>
void EncodeValues(const py::array& values, const ff::TValueRounding& rounding,
                  PatternOutput& output) {
    const char* data = static_cast<const char*>(values.data());
    const std::vector<py::ssize_t> shape = ShapeOf(values);
    const std::vector<py::ssize_t> strides = StridesOf(values);
    py::gil_scoped_release release;
    output.Fill([&](auto&& store) {
        ForEach(data, shape, strides, [&](const char* element, std::size_t i) {
            T value;
            std::memcpy(&value, element, sizeof value);
            if constexpr (std::is_same_v<T, long double>) {
                // The x87's 80 bits: the significand, then sign and exponent.
                ff::TExtended extended;
                std::uint16_t top = 0;
                std::memcpy(&extended.significand, element, 8);
                std::memcpy(&top, element + 8, 2);
                extended.negative = (top >> 15) != 0;
                extended.exponent = static_cast<std::uint16_t>(top & 0x7FFF);
                store(i, rounding(extended));
            } else if constexpr (std::is_floating_point_v<T>) {
                store(i, rounding(value));
            } else if constexpr (std::is_signed_v<T>) {
                store(i, rounding(static_cast<std::int64_t>(value)));
            } else {
                store(i, rounding(static_cast<std::uint64_t>(value)));
            }
        });
    });
}

// Texts, numpy's str (UCS-4) or bytes, of `width` characters each: converted
// whole, in C's syntax. The first that is not a number is reported after the
// loop, by its index and text.
template <typename Char>
void EncodeTexts(const py::array& values, ff::TFloatFormat format, const ff::TOptions& options,
                 PatternOutput& output) {
    const char* data = static_cast<const char*>(values.data());
    const std::vector<py::ssize_t> shape = ShapeOf(values);
    const std::vector<py::ssize_t> strides = StridesOf(values);
    const std::size_t width = static_cast<std::size_t>(values.itemsize()) / sizeof(Char);
    std::optional<std::size_t> bad;
    std::string badText;
    {
        py::gil_scoped_release release;
        std::string text;
        output.Fill([&](auto&& store) {
            ForEach(data, shape, strides, [&](const char* element, std::size_t i) {
                std::size_t length = width;
                Char c{};
                // numpy pads with zeros.
                while (length > 0 &&
                       (std::memcpy(&c, element + (length - 1) * sizeof(Char), sizeof c), c == 0))
                    --length;
                text.resize(length);
                bool ascii = true;
                for (std::size_t k = 0; k < length; ++k) {
                    std::memcpy(&c, element + k * sizeof(Char), sizeof c);
                    const auto code =
                        static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
                    ascii = ascii && code < 0x80;
                    text[k] = static_cast<char>(code < 0x80 ? code : '?');
                }
                const ff::TConversion conversion =
                    ff::Convert(text, format, options, ff::ptStoredOnly);
                const bool number = ascii && conversion.failure != ff::fkNotANumber &&
                                    conversion.failure != ff::fkExponentTooLarge;
                if (!number && !bad) {
                    bad = i;
                    badText.assign(element, length * sizeof(Char));
                }
                store(i, {conversion.stored.low(), conversion.stored.high(), conversion.flags()});
            });
        });
    }
    if (bad) {
        py::object shown =
            sizeof(Char) == 1
                ? py::object(py::bytes(badText))
                : py::object(py::reinterpret_steal<py::object>(
                      PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, badText.data(),
                                                static_cast<py::ssize_t>(badText.size() / 4))));
        throw py::value_error("not a number at index " + IndexText(*bad, shape) + ": " +
                              py::repr(shown).cast<std::string>());
    }
}

// Integers of the four sizes, signed or unsigned by the types given.
template <typename T8, typename T16, typename T32, typename T64>
bool EncodeIntegers(const py::array& values, std::size_t size, const ff::TValueRounding& round,
                    PatternOutput& output) {
    switch (size) {
        case 1:
            EncodeValues<T8>(values, round, output);
            return true;
        case 2:
            EncodeValues<T16>(values, round, output);
            return true;
        case 4:
            EncodeValues<T32>(values, round, output);
            return true;
        case 8:
            EncodeValues<T64>(values, round, output);
            return true;
        default:
            return false;
    }
}

// Numbers of the dtypes the module takes; false for any other dtype.
bool EncodeNumbers(const py::array& values, const ff::TValueRounding& round,
                   PatternOutput& output) {
    const char kind = values.dtype().kind();
    const auto size = static_cast<std::size_t>(values.dtype().itemsize());
    if (kind == 'i')
        return EncodeIntegers<std::int8_t, std::int16_t, std::int32_t, std::int64_t>(values, size,
                                                                                     round, output);
    if (kind == 'u')
        return EncodeIntegers<std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t>(
            values, size, round, output);
    if (kind != 'f')
        return false;
    if (size == 8)
        EncodeValues<double>(values, round, output);
    else if (size == 4)
        EncodeValues<float>(values, round, output);
    else if (size == 2)  // float16 is exact in float32
        EncodeValues<float>(values.attr("astype")(py::dtype::of<float>()), round, output);
    else if (size == sizeof(long double) && kLongDoubleIsExtended)
        EncodeValues<long double>(values, round, output);
    else
        return false;
    return true;
}

py::object Encode(const py::array& values, const std::string& formatName,
                  const std::string& rounding, const std::string& path, const std::string& overflow,
                  bool wantFlags) {
    const ff::TFloatFormat format = FormatNamed(formatName);
    const ff::TOptions options = OptionsNamed(rounding, path, overflow);
    const ff::TFormatLayout& layout = ff::FormatLayout(format);
    PatternOutput output(layout, ShapeOf(values), wantFlags);
    const py::dtype dtype = values.dtype();
    const char kind = dtype.kind();
    if (kind == 'U') {
        EncodeTexts<char32_t>(values, format, options, output);
        return output.Result();
    }
    if (kind == 'S') {
        EncodeTexts<char>(values, format, options, output);
        return output.Result();
    }
    const ff::TValueRounding round(format, options);
    if (!EncodeNumbers(values, round, output))
        throw py::type_error("unsupported dtype: " + DtypeName(dtype));
    return output.Result();
}

// Whether every value of the format is a double: at most 53 bits of
// precision, and its range within double's, subnormals included.
bool ValuesAreDoubles(const ff::TFormatLayout& layout) {
    const auto maxLead = static_cast<std::int64_t>(layout.largestBiased()) - layout.bias();
    const std::int64_t lastPlace = layout.minExponent() - layout.fractionBits();
    return layout.bits <= 64 && layout.precision() <= 53 && maxLead <= 1023 && lastPlace >= -1074;
}

double PatternValue(const ff::TPattern& pattern) {
    const ff::TFormatLayout& layout = pattern.layout();
    const double sign = pattern.negative() ? -1.0 : 1.0;
    switch (pattern.valueClass()) {
        case ff::vcZero:
            return sign * 0.0;
        case ff::vcInfinity:
            return sign * std::numeric_limits<double>::infinity();
        case ff::vcQuietNaN:
        case ff::vcSignalingNaN:
            return std::numeric_limits<double>::quiet_NaN();
        case ff::vcSubnormal:
            return sign * std::ldexp(static_cast<double>(pattern.coefficientLow()),
                                     layout.minExponent() - layout.fractionBits());
        default: {
            const std::uint64_t significand =
                pattern.coefficientLow() | (std::uint64_t{1} << layout.fractionBits());
            const int exponent =
                static_cast<int>(pattern.biasedExponent()) - layout.bias() - layout.fractionBits();
            return sign * std::ldexp(static_cast<double>(significand), exponent);
        }
    }
}

// An extended pattern as the x87's long double: its own bits, where the x87
// reads them as a number; the value of an unnormal or pseudo-denormal's
// canonical pattern; a quiet NaN for pseudo-infinities and pseudo-NaNs.
long double ExtendedValue(const ff::TPattern& pattern) {
    ff::TPattern bits = pattern;
    const ff::TValueClass kind = pattern.valueClass();
    if (kind == ff::vcPseudoInfinity || kind == ff::vcPseudoNaN)
        return std::numeric_limits<long double>::quiet_NaN();
    if (kind == ff::vcUnnormal || kind == ff::vcPseudoDenormal)
        bits = ff::CanonicalPattern(pattern).value_or(pattern);
    long double value = 0;
    const std::uint64_t low = bits.low();
    const auto top = static_cast<std::uint16_t>(bits.high());
    std::memcpy(&value, &low, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &top, 2);
    return value;
}

// count patterns (extended: pairs of words) into their values at out; the
// index of the first pattern wider than the format, if any.
std::optional<std::size_t> DecodeInto(const ff::TFormatLayout& layout, const std::uint64_t* in,
                                      std::size_t count, char* out) {
    const bool extended = layout.format == ff::ffExtended;
    const std::uint64_t limit =
        layout.bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << layout.bits) - 1;
    std::optional<std::size_t> bad;
    py::gil_scoped_release release;
    for (std::size_t i = 0; i < count; ++i) {
        if (extended) {
            if (in[2 * i + 1] > 0xFFFF && !bad)
                bad = i;
            const long double value = ExtendedValue(ff::TPattern(layout, in[2 * i], in[2 * i + 1]));
            std::memcpy(out + i * sizeof value, &value, sizeof value);
        } else {
            if (in[i] > limit && !bad)
                bad = i;
            const double value = PatternValue(ff::TPattern(layout, in[i]));
            std::memcpy(out + i * sizeof value, &value, sizeof value);
        }
    }
    return bad;
}

py::array Decode(const py::array& patterns, const std::string& formatName) {
    const ff::TFloatFormat format = FormatNamed(formatName);
    const ff::TFormatLayout& layout = ff::FormatLayout(format);
    const bool extended = format == ff::ffExtended;
    if (extended && !kLongDoubleIsExtended)
        throw py::value_error(
            "extended values need numpy's longdouble to be the x87 format, which it is not "
            "here: use record(pattern, format, decode=True) for their exact values");
    if (!extended && !ValuesAreDoubles(layout))
        throw py::value_error("the values of " + std::string(layout.name) +
                              " are not all doubles: use record(pattern, format, decode=True) "
                              "for their exact values");
    const char kind = patterns.dtype().kind();
    if (kind != 'u' && kind != 'i')
        throw py::type_error("unsupported dtype: " + DtypeName(patterns.dtype()) +
                             " (patterns are integers)");
    // Extended patterns: uint64 pairs, the low word then the high word.
    py::array words = patterns.attr("astype")(py::dtype::of<std::uint64_t>(), "C");
    std::vector<py::ssize_t> shape = ShapeOf(words);
    if (extended) {
        if (shape.empty() || shape.back() != 2)
            throw py::value_error(
                "extended patterns take a last axis of 2: the low 64 bits, "
                "then the high 16");
        shape.pop_back();
    }
    py::array values = extended ? py::array(py::dtype::of<long double>(), shape)
                                : py::array(py::dtype::of<double>(), shape);
    const auto* in = static_cast<const std::uint64_t*>(words.data());
    char* out = static_cast<char*>(values.mutable_data());
    std::size_t count = 1;
    for (const py::ssize_t n : shape)
        count *= static_cast<std::size_t>(n);
    const std::optional<std::size_t> bad = DecodeInto(layout, in, count, out);
    if (bad) {
        // A negative pattern of a signed dtype shows as it was given.
        const py::object given = patterns.attr("reshape")(-1).attr("__getitem__")(
            extended ? py::int_(2 * *bad + 1) : py::int_(*bad));
        throw py::value_error("not a pattern of " + std::string(layout.name) + " at index " +
                              IndexText(*bad, shape) + ": " + py::repr(given).cast<std::string>() +
                              " has more than " + std::to_string(layout.bits) + " bits");
    }
    return values;
}

// The command line's JSON record of one text or pattern, as a string.
std::string RecordJson(const std::string& input, const std::string& formatName, bool decode,
                       const std::string& rounding, const std::string& path,
                       const std::string& overflow, const std::string& syntax,
                       const std::vector<std::string>& fieldNames, bool littleEndian) {
    const ff::TFloatFormat format = FormatNamed(formatName);
    ff::TOptions options = OptionsNamed(rounding, path, overflow);
    if (!ff::SyntaxByName(syntax, options.syntax))
        throw py::value_error("unknown syntax: " + py::repr(py::str(syntax)).cast<std::string>());
    std::vector<floatformats_record::Field> fields;
    for (const std::string& name : fieldNames) {
        floatformats_record::Field field;
        if (!floatformats_record::FieldByName(name, field))
            throw py::value_error("unknown field: " + py::repr(py::str(name)).cast<std::string>());
        fields.push_back(field);
    }
    if (fields.empty())
        fields = floatformats_record::DefaultFields();
    const floatformats_record::Record record =
        decode ? floatformats_record::DecodePattern(input, format, littleEndian)
               : floatformats_record::ConvertText(input, format, options,
                                                  floatformats_record::PartsFor(fields));
    return floatformats_record::ToJson(record, 1, fields);
}

std::vector<std::string> FormatNames() {
    std::vector<std::string> names;
    names.reserve(ff::FormatTable.size());
    for (const ff::TFormatLayout& row : ff::FormatTable)
        names.emplace_back(row.name);
    return names;
}

py::dict FormatInfo(const std::string& formatName) {
    const ff::TFormatLayout& layout = ff::FormatLayout(FormatNamed(formatName));
    py::dict info;
    info["name"] = layout.name;
    info["bits"] = layout.bits;
    info["exponent_bits"] = layout.exponentBits();
    info["fraction_bits"] = layout.fractionBits();
    info["bias"] = layout.bias();
    info["largest"] = ff::LargestFiniteText(layout.format);
    return info;
}

}  // namespace

PYBIND11_MODULE(_floatformats, m) {
    m.doc() = "The compiled engine of floatformats (see the floatformats package).";
    m.def("encode", &Encode, py::arg("values"), py::arg("format"), py::arg("rounding"),
          py::arg("path"), py::arg("overflow"), py::arg("flags"),
          "Patterns of an array of values or texts; (patterns, flags) with flags=True.");
    m.def("decode", &Decode, py::arg("patterns"), py::arg("format"),
          "The exact values of an array of patterns, as float64 (extended: longdouble).");
    m.def("record_json", &RecordJson, py::arg("input"), py::arg("format"), py::arg("decode"),
          py::arg("rounding"), py::arg("path"), py::arg("overflow"), py::arg("syntax"),
          py::arg("fields"), py::arg("little_endian"),
          "The command line's JSON record of one text or pattern.");
    m.def("format_names", &FormatNames, "The named formats, in the engine's order.");
    m.def("format_info", &FormatInfo, py::arg("format"),
          "The name, widths, bias and largest finite value of a format.");
    m.attr("ROUNDINGS") = ff::NamesOf(ff::RoundingTable);
    m.attr("OVERFLOWS") = ff::NamesOf(ff::OverflowTable);
    m.attr("PATHS") = ff::NamesOf(ff::PathTable);
    m.attr("SYNTAXES") = ff::NamesOf(ff::SyntaxTable);
    py::dict flags;
    for (const ff::TFlagName& row : ff::FlagTable)
        flags[row.name] = static_cast<unsigned>(row.flag);
    m.attr("FLAGS") = flags;
    m.attr("LONGDOUBLE_IS_EXTENDED") = kLongDoubleIsExtended;
}
