#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"
#include "platform/data/EnumNames.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/PrintableText.h"

namespace platform {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class AssetDatabase;

// A typed record of tuned values under assets/data, loaded by path and shared read-only.
class DataAsset {
public:
    virtual ~DataAsset() = default;
    std::string assetPath;  // set by the asset database
};

// A data file that cannot be used. The message names the file and the JSON path. Text from the
// file (member names in the path, quoted values) is cut so a damaged file cannot flood the log.
class LoadError : public std::runtime_error {
public:
    LoadError(const std::string& file, const std::string& jsonPath, const std::string& what)
        : std::runtime_error(PrintableText(file, 200) + ": " +
                             (jsonPath.empty() ? "/" : PrintableText(jsonPath, 300)) + ": " +
                             PrintableText(what, 1000)) {}
};

// A reference to a prefab file, kept as its path under assets/.
struct PrefabRef {
    std::string path;
    bool empty() const { return path.empty(); }
};

// Where a reference path is looked up once the whole tree exists.
struct ReferenceFixup {
    std::string path;      // as written
    std::string jsonPath;  // where it was written
    GameObject* holder;    // the object whose component holds the field
    std::function<bool(GameObject* target, std::string& why)> assign;
};

// What reading one file needs: its name for messages, the current JSON path, the deferred
// references and the data assets.
struct ReadContext {
    std::string file;
    std::string pointer;
    bool strict = true;  // unknown members fail (data files) or are skipped (save records)
    GameObject* holder = nullptr;
    std::vector<ReferenceFixup>* fixups = nullptr;
    AssetDatabase* assets = nullptr;

    [[noreturn]] void Fail(const std::string& what) const { throw LoadError(file, pointer, what); }
};

// Swaps in a longer JSON path for the scope of one member or element.
class PointerScope {
public:
    PointerScope(ReadContext& ctx, std::string_view part) : ctx(ctx), saved(ctx.pointer.size()) {
        ctx.pointer += '/';
        ctx.pointer += part;
    }
    ~PointerScope() { ctx.pointer.resize(saved); }

private:
    ReadContext& ctx;
    size_t saved;
};

template <class T>
class Fields;

template <class T>
concept Reflected = requires(Fields<T>& f) {
    T::Reflect(f);
};

template <class T, class Enable = void>
struct FieldCodec;

// What a field declares of the values data may give it: a closed range with its unit, for a
// number or each number of a list ("cooldown": 0 to 10 s), and whether a reference must be set
// once the file is loaded. The loader refuses a value outside the range, naming its JSON
// pointer, and a scene or prefab whose required reference is unset, naming the object.
struct FieldLimits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    const char* unit = "";
    bool required = false;
    bool HasRange() const { return std::isfinite(min) || std::isfinite(max); }
};

// "out of range: 0 to 10 s" for a value outside `limits`.
std::string OutOfRangeText(double value, const FieldLimits& limits);

// Refuses a number, or any number of a list, outside `limits` (other values have no range).
template <class M>
void CheckRange(const M& v, const FieldLimits& limits, ReadContext& ctx) {
    if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
        const double d = static_cast<double>(v);
        if (d < limits.min || d > limits.max) ctx.Fail(OutOfRangeText(d, limits));
    } else if constexpr (requires {
                             typename M::value_type;
                             v.size();
                             v[0];
                         }) {
        if constexpr (std::is_arithmetic_v<typename M::value_type>)
            for (size_t i = 0; i < v.size(); ++i) {
                PointerScope item(ctx, std::to_string(i));
                CheckRange(v[i], limits, ctx);
            }
    }
}

// Whether a field's value counts as set, for a required one: a reference or asset that is not
// null, a prefab path that is not empty.
template <class M>
constexpr bool kCanBeRequired = std::is_pointer_v<M> || std::is_same_v<M, struct PrefabRef>;

// ---- the field list of one type

template <class T>
class Fields {
public:
    struct Info {
        std::string name;
        // Reads the value and checks it against the limits.
        std::function<void(T&, const Json&, ReadContext&, const FieldLimits&)> read;
        std::function<OrderedJson(const T&)> write;  // empty for fields that are not saved
        std::function<bool(const T&)> isSet;         // for references and prefab paths
        FieldLimits limits;
    };

    // Declares what one field accepts, right after it is listed:
    //   f.Field("cooldown", &UnitFactory::cooldown).Range(0, 60, "s");
    //   f.Field("slider", &BuildPlace::slider).Required();
    template <class M>
    class Hints {
    public:
        explicit Hints(Info& info) : info(info) {}
        Hints& Range(double min, double max, const char* unit = "") {
            static_assert(!kCanBeRequired<M>, "a reference has no range");
            info.limits.min = min;
            info.limits.max = max;
            info.limits.unit = unit;
            return *this;
        }
        Hints& Required() {
            static_assert(kCanBeRequired<M>, "only a reference or a prefab path can be required");
            info.limits.required = true;
            return *this;
        }

    private:
        Info& info;
    };

    template <class M, class C>
    Hints<M> Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another type");
        M T::*m = member;
        Info info;
        info.name = name;
        info.read = [m](T& obj, const Json& j, ReadContext& ctx, const FieldLimits& limits) {
            FieldCodec<M>::Read(j, obj.*m, ctx);
            if (limits.HasRange()) CheckRange(obj.*m, limits, ctx);
        };
        if constexpr (requires(const M& v) { FieldCodec<M>::Write(v); })
            info.write = [m](const T& obj) { return FieldCodec<M>::Write(obj.*m); };
        if constexpr (std::is_pointer_v<M>)
            info.isSet = [m](const T& obj) { return obj.*m != nullptr; };
        else if constexpr (std::is_same_v<M, PrefabRef>)
            info.isSet = [m](const T& obj) { return !(obj.*m).empty(); };
        list.push_back(std::move(info));
        return Hints<M>(list.back());
    }

    const std::vector<Info>& All() const { return list; }
    const Info* Find(std::string_view name) const {
        for (const auto& i : list)
            if (i.name == name) return &i;
        return nullptr;
    }

    static const Fields& Of() {
        static const Fields fields = [] {
            Fields f;
            T::Reflect(f);
            return f;
        }();
        return fields;
    }

private:
    std::vector<Info> list;
};

// Sets every member present in `j` on `obj`; unknown members fail in strict mode.
template <Reflected T>
void ReadFields(T& obj, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object");
    const auto& fields = Fields<T>::Of();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        const auto* info = fields.Find(it.key());
        PointerScope scope(ctx, it.key());
        if (!info) {
            if (ctx.strict) ctx.Fail("unknown field");
            continue;
        }
        info->read(obj, it.value(), ctx, info->limits);
    }
}

// The limits every field of T declares (those without any are left out).
template <class T>
std::vector<FieldLimits> DeclaredLimits() {
    std::vector<FieldLimits> out;
    if constexpr (Reflected<T>)
        for (const auto& info : Fields<T>::Of().All())
            if (info.limits.HasRange() || info.limits.required) out.push_back(info.limits);
    return out;
}

// The name of the first required field of `obj` left unset, or nullptr.
template <class T>
const char* FirstUnsetRequired(const T& obj) {
    if constexpr (Reflected<T>)
        for (const auto& info : Fields<T>::Of().All())
            if (info.limits.required && !info.isSet(obj)) return info.name.c_str();
    return nullptr;
}

template <Reflected T>
OrderedJson WriteFields(const T& obj) {
    OrderedJson out = OrderedJson::object();
    for (const auto& info : Fields<T>::Of().All())
        if (info.write) out[info.name] = info.write(obj);
    return out;
}

// ---- codecs

// A number the field's type holds as a finite value. 1e300 in a float would become inf, be
// written as null and come back as 0, so it is refused where it is read.
template <class T>
double FiniteNumber(const Json& j, ReadContext& ctx) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        ctx.Fail("number out of range");
    return d;
}

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, ReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("expected true or false");
        v = j.get<bool>();
    }
    static OrderedJson Write(bool v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        if (j.is_number_integer()) {
            auto n = j.get<int64_t>();
            if (n < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (n > 0 &&
                 static_cast<uint64_t>(n) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                ctx.Fail("integer out of range");
            v = static_cast<T>(n);
            return;
        }
        if (j.is_number_unsigned()) {
            auto n = j.get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                ctx.Fail("integer out of range");
            v = static_cast<T>(n);
            return;
        }
        ctx.Fail("expected an integer");
    }
    static OrderedJson Write(T v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        if (!j.is_number()) ctx.Fail("expected a number");
        v = static_cast<T>(FiniteNumber<T>(j, ctx));
    }
    // A float is written as its shortest text: 0.1, not 0.10000000149011612.
    static OrderedJson Write(T v) {
        if constexpr (std::is_same_v<T, float>)
            return ShortestDouble(v);
        else
            return v;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& v, ReadContext& ctx) {
        using U = std::underlying_type_t<T>;
        if constexpr (NamedEnum<T>) {
            if (j.is_string()) {
                const std::string& s = j.get_ref<const std::string&>();
                if (!EnumFromName(s, &v))
                    ctx.Fail("'" + s + "' is not one of " + EnumNameList<T>());
                return;
            }
            if (!j.is_number_integer()) ctx.Fail("expected one of " + EnumNameList<T>());
            U n{};
            FieldCodec<U>::Read(j, n, ctx);
            if (!EnumToName(static_cast<T>(n)))
                ctx.Fail("no value has the number " + std::to_string(n) + "; expected one of " +
                         EnumNameList<T>());
            v = static_cast<T>(n);
        } else {
            U n{};
            FieldCodec<U>::Read(j, n, ctx);
            v = static_cast<T>(n);
        }
    }
    // Saves keep numbers, so a save stays readable by a build that knows no names.
    static OrderedJson Write(T v) { return static_cast<std::underlying_type_t<T>>(v); }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("expected a text");
        v = j.get<std::string>();
    }
    static OrderedJson Write(const std::string& v) { return v; }
};

template <int N>
struct VectorCodec {
    template <class V>
    static void Read(const Json& j, V& v, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N)
            ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) {
            if (!j[i].is_number())
                ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
            v[i] = FiniteNumber<float>(j[i], ctx);
        }
    }
    template <class V>
    static OrderedJson Write(const V& v) {
        OrderedJson a = OrderedJson::array();
        for (int i = 0; i < N; ++i) a.push_back(ShortestDouble(v[i]));
        return a;
    }
};
template <>
struct FieldCodec<Vector2> : VectorCodec<2> {};
template <>
struct FieldCodec<Vector3> : VectorCodec<3> {};
template <>
struct FieldCodec<Vector4> : VectorCodec<4> {};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& q, ReadContext& ctx) {
        Vector3 e;
        VectorCodec<3>::Read(j, e, ctx);
        q = EulerToQuaternion(e);
    }
};

template <>
struct FieldCodec<PrefabRef> {
    static void Read(const Json& j, PrefabRef& v, ReadContext& ctx);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected an array");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PointerScope scope(ctx, std::to_string(i));
            FieldCodec<T>::Read(j[i], v[i], ctx);
        }
    }
    static OrderedJson Write(const std::vector<T>& v) requires requires(const T& e) {
        FieldCodec<T>::Write(e);
    }
    {
        OrderedJson a = OrderedJson::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
};

// Nested plain records.
template <Reflected T>
requires(!std::is_base_of_v<Component, T> &&
         !std::is_base_of_v<DataAsset, T>) struct FieldCodec<T> {
    static void Read(const Json& j, T& v, ReadContext& ctx) { ReadFields(v, j, ctx); }
    static OrderedJson Write(const T& v) { return WriteFields(v); }
};

// References to objects and components in the same file's tree, resolved after it is built.
void AddReference(ReadContext& ctx, const Json& j,
                  std::function<bool(GameObject*, std::string&)> assign);

template <>
struct FieldCodec<GameObject*> {
    static void Read(const Json& j, GameObject*& v, ReadContext& ctx) {
        v = nullptr;
        AddReference(ctx, j, [&v](GameObject* o, std::string&) {
            v = o;
            return true;
        });
    }
};

template <>
struct FieldCodec<ObjectRef> {
    static void Read(const Json& j, ObjectRef& v, ReadContext& ctx) {
        v = {};
        AddReference(ctx, j, [&v](GameObject* o, std::string&) {
            v = o;
            return true;
        });
    }
};

template <>
struct FieldCodec<Transform*> {
    static void Read(const Json& j, Transform*& v, ReadContext& ctx) {
        v = nullptr;
        AddReference(ctx, j, [&v](GameObject* o, std::string&) {
            v = &o->transform();
            return true;
        });
    }
};

template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<T*> {
    static void Read(const Json& j, T*& v, ReadContext& ctx) {
        v = nullptr;
        AddReference(ctx, j, [&v](GameObject* o, std::string& why) {
            v = o->GetComponent<T>();
            if (!v) why = "the object '" + o->name + "' has no component of the field's type";
            return v != nullptr;
        });
    }
};

// Data assets, loaded by path and shared read-only.
const DataAsset* LoadAssetForField(ReadContext& ctx, const Json& j);

template <class T>
requires std::is_base_of_v<DataAsset, T>
struct FieldCodec<const T*> {
    static void Read(const Json& j, const T*& v, ReadContext& ctx) {
        v = nullptr;
        const DataAsset* a = LoadAssetForField(ctx, j);
        if (!a) return;
        v = dynamic_cast<const T*>(a);
        if (!v) ctx.Fail("the asset is of another type");
    }
};

// ---- saved records as JSON text

// Pretty JSON of a record, members in field order.
template <Reflected T>
std::string RecordToJson(const T& record) {
    return WriteFields(record).dump(4);
}

// Sets the fields of `record` from the members present in `text`; members without a field are
// skipped, and a member whose value does not fit its field is dropped alone, the rest kept.
// False when the text is not a JSON object (the record is then left as it was). `why` says
// what was wrong: why it failed, or which members were dropped ("" when none were). `file`
// names the file in those messages.
template <Reflected T>
bool RecordFromJson(std::string_view text, T& record, std::string* why = nullptr,
                    std::string_view file = {}) {
    if (why) why->clear();
    Json j;
    std::string parseWhy;
    if (!ParseJson(text, j, parseWhy) || !j.is_object()) {
        if (why) *why = j.is_null() && !parseWhy.empty() ? parseWhy : "not a JSON object";
        return false;
    }
    T copy = record;
    ReadContext ctx;
    ctx.file = std::string(file);
    ctx.strict = false;
    const auto& fields = Fields<T>::Of();
    int dropped = 0;
    std::string firstDropped;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto* info = fields.Find(it.key());
        if (!info) continue;
        // Tried on a copy, so a value that fails half-way leaves nothing of itself behind.
        T trial = copy;
        PointerScope scope(ctx, it.key());
        try {
            info->read(trial, it.value(), ctx, info->limits);
            copy = std::move(trial);
        } catch (const LoadError& e) {
            if (dropped++ == 0) firstDropped = e.what();
        }
    }
    if (why && dropped > 0)
        *why = "dropped " + std::to_string(dropped) + " member(s) that do not fit, first " +
               firstDropped;
    record = std::move(copy);
    return true;
}

}  // namespace platform
