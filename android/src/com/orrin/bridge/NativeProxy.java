package com.orrin.bridge;

import java.lang.ref.Cleaner;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

// The handler behind every listener the game implements in C++: each call on
// the proxy goes to the native side with the method's name and its (boxed)
// arguments. The handler owns one reference to the C++ object and gives it
// back when the proxy is collected.
public final class NativeProxy implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();

    private final long handle;
    private final String interfaceName;

    private NativeProxy(long handle, String interfaceName) {
        this.handle = handle;
        this.interfaceName = interfaceName;
    }

    public static Object create(String interfaceName, long handle) throws ClassNotFoundException {
        Class<?> iface = Class.forName(interfaceName, true, NativeProxy.class.getClassLoader());
        NativeProxy handler = new NativeProxy(handle, interfaceName);
        Object proxy = Proxy.newProxyInstance(NativeProxy.class.getClassLoader(), new Class<?>[] {iface}, handler);
        CLEANER.register(proxy, () -> release(handle));
        return proxy;
    }

    // The C++ object behind a proxy this class made, or 0 for any other object.
    public static long handleOf(Object o) {
        if (o == null || !Proxy.isProxyClass(o.getClass())) return 0;
        InvocationHandler h = Proxy.getInvocationHandler(o);
        return h instanceof NativeProxy ? ((NativeProxy) h).handle : 0;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) throws Throwable {
        // java.lang.Object's own methods answer about the C++ object, not
        // through its interface methods.
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "toString": return describe0(handle);
                case "hashCode": return System.identityHashCode(proxy);
                case "equals": return args != null && args.length == 1 && args[0] == proxy;
                default: break;
            }
        }
        Object result = invoke0(handle, method.getName(), args == null ? new Object[0] : args);
        Class<?> r = method.getReturnType();
        if (r == void.class) return null;
        if (result == null && r.isPrimitive()) {
            if (r == boolean.class) return Boolean.FALSE;
            if (r == int.class) return 0;
            if (r == long.class) return 0L;
            if (r == float.class) return 0f;
            if (r == double.class) return 0.0;
        }
        return result;
    }

    public String interfaceName() { return interfaceName; }

    private static native Object invoke0(long handle, String method, Object[] args);
    private static native void release(long handle);
    private static native String describe0(long handle);
}
