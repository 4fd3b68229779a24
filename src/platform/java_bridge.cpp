/*
 * Finds the Java VM already running in the process and calls static methods of a plug-in class
 * through it, turning a failure into an empty result or false. A native thread has to go through
 * `attach_current_thread` first, because the other entry points only ask for an existing JNI
 * environment. `obtain` then resolves the activity and the plug-in class once and keeps them as
 * global references, which the call methods share. Each call looks up its environment and method
 * afresh. Without the JNI headers the same functions are built as stubs that report failure.
 */
#include "platform/java_bridge.h"

#include <string>

#if ROTORCITY_HAVE_JNI
#include <jni.h>
// Present only when a JVM library is in the process; the game binary does not link one.
#pragma weak JNI_GetCreatedJavaVMs
#endif

namespace platform {

#if ROTORCITY_HAVE_JNI
namespace {

constexpr const char* kActivitySignature = "Landroid/app/Activity;";

JavaVM* process_vm() {
  // The symbol is weak, so its address is null when no JVM library is loaded; calling it then
  // would crash.
  if (&JNI_GetCreatedJavaVMs == nullptr) return nullptr;
  JavaVM* vm = nullptr;
  jsize count = 0;
  if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count < 1) return nullptr;
  return vm;
}

JNIEnv* attached_env() {
  JavaVM* vm = process_vm();
  if (vm == nullptr) return nullptr;
  void* env = nullptr;
  // GetEnv fails on a thread that is not attached, so such a thread gets null here rather than
  // being attached silently.
  if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
  return static_cast<JNIEnv*>(env);
}

// JNI wants class names with slashes.
std::string slashed(std::string_view dotted) {
  std::string name(dotted);
  for (char& c : name) {
    if (c == '.') c = '/';
  }
  return name;
}

// A pending Java exception means the call failed; it must not reach the next JNI call.
bool cleared_exception(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// A missing class makes FindClass return null and throw; clearing that here lets the caller go on
// to its next JNI call.
jclass find_class(JNIEnv* env, std::string_view dotted) {
  jclass found = env->FindClass(slashed(dotted).c_str());
  if (cleared_exception(env)) return nullptr;
  return found;
}

// Builds the signature of a method whose first parameter is the activity: "V" with
// "Ljava/lang/String;I" gives "(Landroid/app/Activity;Ljava/lang/String;I)V".
std::string activity_method(const char* returns, const char* more = "") {
  return std::string("(") + kActivitySignature + more + ")" + returns;
}

jmethodID static_method(JNIEnv* env, void* plugin, const char* name, const std::string& signature) {
  jmethodID id = env->GetStaticMethodID(static_cast<jclass>(plugin), name, signature.c_str());
  if (cleared_exception(env)) return nullptr;
  return id;
}

std::string to_utf8(JNIEnv* env, jstring text) {
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (chars == nullptr) return {};
  std::string out(chars);
  env->ReleaseStringUTFChars(text, chars);
  return out;
}

}  // namespace

bool java_bridge_built() { return true; }

int attach_current_thread() {
  JavaVM* vm = process_vm();
  if (vm == nullptr) return JNI_ERR;
  void* env = nullptr;
  return vm->AttachCurrentThread(&env, nullptr) == JNI_OK ? 0 : JNI_ERR;
}

JavaHandles::~JavaHandles() {
  // Deleting a global reference needs an environment, so destroy the handles on an attached
  // thread.
  JNIEnv* env = attached_env();
  if (env == nullptr) return;
  if (activity_ != nullptr) env->DeleteGlobalRef(static_cast<jobject>(activity_));
  if (plugin_ != nullptr) env->DeleteGlobalRef(static_cast<jobject>(plugin_));
}

std::unique_ptr<JavaHandles> JavaHandles::obtain(std::string_view plugin_class, std::string_view player_class) {
  JNIEnv* env = attached_env();
  if (env == nullptr) return nullptr;
  jclass player = find_class(env, player_class);
  jclass plugin = find_class(env, plugin_class);
  if (player == nullptr || plugin == nullptr) return nullptr;
  jfieldID field = env->GetStaticFieldID(player, "currentActivity", kActivitySignature);
  if (cleared_exception(env) || field == nullptr) return nullptr;
  jobject activity = env->GetStaticObjectField(player, field);
  if (cleared_exception(env) || activity == nullptr) return nullptr;
  // Local references are valid only on this thread and until control returns to Java; global ones
  // outlast both, so the handles can be kept and used from other attached threads.
  auto handles = std::unique_ptr<JavaHandles>(new JavaHandles(env->NewGlobalRef(activity), env->NewGlobalRef(plugin)));
  env->DeleteLocalRef(activity);
  env->DeleteLocalRef(player);
  env->DeleteLocalRef(plugin);
  return handles;
}

std::optional<std::string> JavaHandles::call_string(const char* name, std::string_view argument) const {
  JNIEnv* env = attached_env();
  if (env == nullptr) return std::nullopt;
  jmethodID method = static_method(env, plugin_, name, activity_method("Ljava/lang/String;", "Ljava/lang/String;"));
  if (method == nullptr) return std::nullopt;
  // JNI wants a null-terminated string, which a string_view does not promise, hence the copy.
  jstring arg = env->NewStringUTF(std::string(argument).c_str());
  if (cleared_exception(env) || arg == nullptr) return std::nullopt;
  auto result = static_cast<jstring>(env->CallStaticObjectMethod(static_cast<jclass>(plugin_), method,
                                                                 static_cast<jobject>(activity_), arg));
  // DeleteLocalRef is allowed with an exception pending, so the argument is released whether or
  // not the call threw.
  env->DeleteLocalRef(arg);
  if (cleared_exception(env)) return std::nullopt;
  // The exception check above has ruled out a failed call, so null here is what the Java method
  // returned.
  if (result == nullptr) return std::string();
  std::string out = to_utf8(env, result);
  env->DeleteLocalRef(result);
  return out;
}

std::optional<int> JavaHandles::call_int(const char* name) const {
  JNIEnv* env = attached_env();
  if (env == nullptr) return std::nullopt;
  jmethodID method = static_method(env, plugin_, name, activity_method("I"));
  if (method == nullptr) return std::nullopt;
  const jint value = env->CallStaticIntMethod(static_cast<jclass>(plugin_), method, static_cast<jobject>(activity_));
  if (cleared_exception(env)) return std::nullopt;
  return static_cast<int>(value);
}

bool JavaHandles::call_void(const char* name, std::string_view text, int value) const {
  JNIEnv* env = attached_env();
  if (env == nullptr) return false;
  jmethodID method = static_method(env, plugin_, name, activity_method("V", "Ljava/lang/String;I"));
  if (method == nullptr) return false;
  jstring arg = env->NewStringUTF(std::string(text).c_str());
  if (cleared_exception(env) || arg == nullptr) return false;
  env->CallStaticVoidMethod(static_cast<jclass>(plugin_), method, static_cast<jobject>(activity_), arg,
                            static_cast<jint>(value));
  env->DeleteLocalRef(arg);
  // A void method returns nothing to test, so a pending exception is the only sign of failure.
  return !cleared_exception(env);
}

bool JavaHandles::call_void(const char* name) const {
  JNIEnv* env = attached_env();
  if (env == nullptr) return false;
  jmethodID method = static_method(env, plugin_, name, "()V");
  if (method == nullptr) return false;
  env->CallStaticVoidMethod(static_cast<jclass>(plugin_), method);
  return !cleared_exception(env);
}

#else

// `obtain` gives null and the constructor is private, so no handles exist in this build; the
// member stubs only let callers link.
bool java_bridge_built() { return false; }
int attach_current_thread() { return -1; }
JavaHandles::~JavaHandles() = default;
std::unique_ptr<JavaHandles> JavaHandles::obtain(std::string_view, std::string_view) { return nullptr; }
std::optional<std::string> JavaHandles::call_string(const char*, std::string_view) const { return std::nullopt; }
std::optional<int> JavaHandles::call_int(const char*) const { return std::nullopt; }
bool JavaHandles::call_void(const char*, std::string_view, int) const { return false; }
bool JavaHandles::call_void(const char*) const { return false; }

#endif

}  // namespace platform
